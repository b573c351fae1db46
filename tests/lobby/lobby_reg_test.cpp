// lobby reg over the fixture's registry file: what get prints for each type, set and delete,
// export and import, a malformed file named by its line and left as it was, and what is not a
// regular file refused.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"
#include "support/wait.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;

// The short root name. Some tests set values under HKEY_CURRENT_USER and read them back through
// HKCU, so both spellings must reach the same key.
const char* const kKey = "HKCU\\Software\\qelGame\\GamePlaza";

class LobbyReg : public LobbyTest {
protected:
    // Returns stdout alone and checks the exit code with EXPECT, so a mismatch is recorded and the
    // output can still be compared. Tests of absent values pass 1 and compare with the empty
    // string.
    std::string Get(const std::string& key, const std::string& name, int expectedExit = 0) {
        ChildResult result = RunLobby({"reg", "get", key, name});
        EXPECT_EQ(result.exitCode, expectedExit) << result.err;
        return result.out;
    }
    // Returns void because ASSERT needs a plain return to leave by. A failure ends only this
    // helper, and the calling test goes on to its own checks.
    void Import(const std::string& text) {
        WriteFileBytes(m_dir / "in.reg", text);
        ChildResult result = RunLobby({"reg", "import", "in.reg"});  // relative to the starting directory
        ASSERT_EQ(result.exitCode, 0) << result.err;
    }
};

TEST_F(LobbyReg, GetPrintsTheDataAlone) {
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games/游戏大厅"}).exitCode, 0);
    // The two dword commands put --dword after the data and before the name, and give the number
    // in decimal and in hex: 0x2A is 2 * 16 + 10, so both must read back as 42.
    ASSERT_EQ(RunLobby({"reg", "set", "HKEY_CURRENT_USER\\Software\\qelGame\\UpdataInfo", "dwUpdataDay", "42", "--dword"}).exitCode, 0);
    ASSERT_EQ(RunLobby({"reg", "set", "HKCU\\Software\\qelGame\\UpdataInfo", "--dword", "dwUpdataDayTemp", "0x2A"}).exitCode, 0);
    // The bytes are little-endian. In Big the fifth byte is 1, which gives 1 << 32, or 4294967296.
    // Lines holds UTF-16 units: 61 00 is "a", 00 00 ends it, 62 00 63 00 is "bc", and the last two
    // zero units end that string and the list. get prints one string per line.
    Import("Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\Software\\Types]\r\n"
           "\"Bytes\"=hex:01,02,ff\r\n"
           "\"Big\"=hex(b):00,00,00,00,01,00,00,00\r\n"
           "\"Lines\"=hex(7):61,00,00,00,62,00,63,00,00,00,00,00\r\n");
    const struct {
        const char* key;
        const char* name;
        const char* printed;
    } cases[] = {
        {kKey, "Path", "/games/游戏大厅\n"},
        {kKey, "path", "/games/游戏大厅\n"},  // names compare case-insensitively
        {"HKCU\\Software\\qelGame\\UpdataInfo", "dwUpdataDay", "42\n"},
        {"HKCU\\Software\\qelGame\\UpdataInfo", "dwUpdataDayTemp", "42\n"},
        {"HKCU\\Software\\Types", "Bytes", "01,02,ff\n"},
        {"HKCU\\Software\\Types", "Big", "4294967296\n"},
        {"HKCU\\Software\\Types", "Lines", "a\nbc\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(Get(c.key, c.name), c.printed) << c.name;
}

TEST_F(LobbyReg, DataThatLooksLikeAnOptionIsStored) {
    const struct {
        std::vector<std::string> args;
        const char* printed;
    } cases[] = {
        {{"reg", "set", kKey, "Offset", "-5"}, "-5\n"},          // a negative number is an argument
        {{"reg", "set", kKey, "Flag", "--", "--dword"}, "--dword\n"},  // after "--" everything is
        {{"reg", "set", kKey, "--dword", "Count", "7", "--dword"}, "7\n"},
    };
    for (const auto& c : cases) {
        // The rows use different value names under the same key, so none can pass on data an
        // earlier row stored.
        ChildResult set = RunLobby(c.args);
        ASSERT_EQ(set.exitCode, 0) << set.err;
        // The value's name is the fourth argument, except in the last row, where --dword stands
        // there and the name Count follows it.
        EXPECT_EQ(Get(kKey, c.args[3] == "--dword" ? c.args[4] : c.args[3]), c.printed);
    }
}

TEST_F(LobbyReg, MissingKeysAndValuesExitOne) {
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games"}).exitCode, 0);
    // Nothing on stdout and exit 1: a caller can tell a missing value from one that is stored.
    EXPECT_EQ(Get(kKey, "NoSuchValue", 1), "");
    EXPECT_EQ(Get("HKCU\\Software\\NoSuchKey", "Path", 1), "");
    EXPECT_EQ(RunLobby({"reg", "delete", "HKCU\\Software\\NoSuchKey"}).exitCode, 1);
    // The key is looked up before the output becomes visible: a failed export must not leave an
    // empty out.reg behind.
    EXPECT_EQ(RunLobby({"reg", "export", m_dir / "out.reg", "HKCU\\Software\\NoSuchKey"}).exitCode, 1);
    EXPECT_FALSE(fs::exists(m_dir / "out.reg"));
    // A name with a control byte is named escaped, so it cannot drive the terminal.
    ChildResult escaped = RunLobby({"reg", "get", kKey, "No\x1b[2JSuch"});
    // The hex escape in the name ends at "[", which is no hex digit, so the argument holds the
    // single byte 0x1b. The message must show it as the four characters \x1b, and the raw byte
    // must be absent from stderr.
    EXPECT_EQ(escaped.exitCode, 1);
    EXPECT_NE(escaped.err.find("No\\x1b[2JSuch: not found"), std::string::npos) << escaped.err;
    EXPECT_EQ(escaped.err.find('\x1b'), std::string::npos) << escaped.err;
}

TEST_F(LobbyReg, DeleteAValueOrAKeyWithItsSubtree) {
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games"}).exitCode, 0);
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Other", "x"}).exitCode, 0);
    ASSERT_EQ(RunLobby({"reg", "set", "HKCU\\Software\\qelGame\\UpdataInfo", "szFileName", "u.zip"}).exitCode, 0);
    // Deleting one value must leave its neighbour Path in the same key.
    EXPECT_EQ(RunLobby({"reg", "delete", kKey, "Other"}).exitCode, 0);
    EXPECT_EQ(Get(kKey, "Other", 1), "");
    EXPECT_EQ(Get(kKey, "Path"), "/games\n");
    // Names the parent of both GamePlaza and UpdataInfo, so one delete has to take the values of
    // two subkeys with it.
    EXPECT_EQ(RunLobby({"reg", "delete", "HKCU\\Software\\qelGame"}).exitCode, 0);
    EXPECT_EQ(Get(kKey, "Path", 1), "");
    EXPECT_EQ(Get("HKCU\\Software\\qelGame\\UpdataInfo", "szFileName", 1), "");
}

TEST_F(LobbyReg, ExportThenImportElsewhere) {
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games/游戏"}).exitCode, 0);
    ASSERT_EQ(RunLobby({"reg", "set", "HKCU\\Software\\Elsewhere", "x", "1", "--dword"}).exitCode, 0);
    // Exports the parent key, so the value under GamePlaza is found only if the export descends
    // into subkeys. Elsewhere lies outside that subtree.
    ChildResult exported = RunLobby({"reg", "export", "lobby.reg", "HKCU\\Software\\qelGame"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    std::string text = ReadFileBytes(m_dir / "lobby.reg");
    EXPECT_NE(text.find("\"Path\"=\"/games/游戏\""), std::string::npos) << text;
    EXPECT_EQ(text.find("Elsewhere"), std::string::npos) << "exported more than the key";

    // Without the old registry, whatever is read afterwards can only have come from the import.
    fs::remove(m_registry);
    ChildResult imported = RunLobby({"reg", "import", "lobby.reg"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_EQ(Get(kKey, "Path"), "/games/游戏\n");
    EXPECT_EQ(Get("HKCU\\Software\\Elsewhere", "x", 1), "");
}

// Into the child's stdout, a file the test reads: written through it, not replaced by rename.
TEST_F(LobbyReg, ExportToStdoutAndALinkAtTheLockNamed) {
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games"}).exitCode, 0);
    ChildResult exported = RunLobby({"reg", "export", "/dev/stdout", "HKCU\\Software\\qelGame"});
    ASSERT_EQ(exported.exitCode, 0) << exported.err;
    EXPECT_NE(exported.out.find("\"Path\"=\"/games\""), std::string::npos) << exported.out;

    // create_symlink fails on a path that exists, so a lock file from the first set has to go. The
    // link's target does not exist: had lobby followed the link and created the lock, "elsewhere"
    // would have appeared.
    fs::remove(m_registry + ".lock");
    fs::create_symlink(m_dir / "elsewhere", m_registry + ".lock");
    ChildResult refused = RunLobby({"reg", "set", kKey, "Path", "/elsewhere"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.err, "lobby: " + m_registry + ".lock: a symbolic link, which the registry does not follow\n");
    EXPECT_FALSE(fs::exists(m_dir / "elsewhere"));
    // Read while the link is still in place: it stops a change but not a get, and the refused data
    // was not stored.
    EXPECT_EQ(Get(kKey, "Path"), "/games\n");
}

TEST_F(LobbyReg, MalformedFilesAreNamedByLineAndLeftAsTheyWere) {
    const std::string broken = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software]\r\n\"Path\" \"x\"\r\n";
    WriteFileBytes(m_registry, broken);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"reg", "get", kKey, "Path"}, {"reg", "set", kKey, "Path", "/games"}, {"reg", "delete", kKey}}) {
        SCOPED_TRACE(args[1]);
        ChildResult result = RunLobby(args);
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("registry.reg:4"), std::string::npos) << result.err;
        // The first newline must also be the last character, which makes the complaint exactly one
        // line.
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << "more than one line:\n" << result.err;
    }
    EXPECT_EQ(ReadFileBytes(m_registry), broken);
    // download does not start on a registry it cannot read.
    ChildResult download = RunLobby({"download", "http://127.0.0.1:1/g.zip", "--package", "g.zip", "--save", m_save});
    EXPECT_EQ(download.exitCode, 1);
    EXPECT_NE(download.err.find("registry.reg:4"), std::string::npos) << download.err;

    fs::remove(m_registry);
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games"}).exitCode, 0);
    std::string before = ReadFileBytes(m_registry);
    WriteFileBytes(m_dir / "bad.reg", "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\New]\r\n\"a\"=dword:xyz\r\n");
    ChildResult import = RunLobby({"reg", "import", m_dir / "bad.reg"});
    EXPECT_EQ(import.exitCode, 1);
    EXPECT_NE(import.err.find("bad.reg:4"), std::string::npos) << import.err;
    EXPECT_EQ(ReadFileBytes(m_registry), before);
}

// A FIFO or a device where a regular file belongs is refused at once, and stays as it was:
// nothing waits in open() for a writer, nothing reads a device without end.
TEST_F(LobbyReg, WhatIsNotARegularFileIsRefusedAtOnce) {
    const std::string fifo = m_dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeros = m_dir / "zeros";
    fs::create_symlink("/dev/zero", zeros);
    for (const std::string& file : {fifo, zeros}) {
        SCOPED_TRACE(file);
        fs::remove(m_registry);
        // The registry's own path may be a link, unlike the lock's: the complaint is about what
        // the link leads to.
        fs::create_symlink(file, m_registry);
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"reg", "get", kKey, "Path"}, {"reg", "set", kKey, "Path", "/games"}}) {
            SCOPED_TRACE(args[1]);
            ChildResult result = RunLobby(args, 10000);
            EXPECT_EQ(result.exitCode, 1);
            EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
        }
        // Removes the link and not what it points at, so the FIFO and the link to the device are
        // still there for the checks at the end. The set that follows then makes a regular
        // registry file.
        fs::remove(m_registry);
        ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games"}).exitCode, 0);
        std::string before = ReadFileBytes(m_registry);
        ChildResult import = RunLobby({"reg", "import", file}, 10000);
        EXPECT_EQ(import.exitCode, 1);
        EXPECT_NE(import.err.find("not a regular file"), std::string::npos) << import.err;
        // No key is given here. The target is refused as an output too, instead of being written
        // to or replaced.
        ChildResult exported = RunLobby({"reg", "export", file}, 10000);
        EXPECT_EQ(exported.exitCode, 1);
        EXPECT_NE(exported.err.find("not a regular file"), std::string::npos) << exported.err;
        EXPECT_EQ(ReadFileBytes(m_registry), before);
    }
    // The lock too: a FIFO there fails the change, naming it.
    const std::string before = ReadFileBytes(m_registry);
    // mkfifo fails if the path exists, so the lock file has to go first.
    fs::remove(m_registry + ".lock");
    ASSERT_EQ(mkfifo((m_registry + ".lock").c_str(), 0600), 0);
    ChildResult locked = RunLobby({"reg", "set", kKey, "Path", "/elsewhere"}, 10000);
    EXPECT_EQ(locked.exitCode, 1);
    EXPECT_EQ(locked.err, "lobby: " + m_registry + ".lock: not a regular file\n");
    EXPECT_EQ(ReadFileBytes(m_registry), before);

    // A write that renamed a new file over the path would have turned these into regular files.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_fifo(m_registry + ".lock"));
    EXPECT_EQ(fs::read_symlink(zeros), "/dev/zero");
}

TEST_F(LobbyReg, ARegistryFileAboveTheCapIsRefused) {
    {
        // The block closes the stream, so the header is flushed before the file is resized.
        std::ofstream big(m_registry, std::ios::binary);
        big << "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\Software]\n";
    }
    // The size is 67108864 + 1 bytes, the smallest that is over the cap.
    fs::resize_file(m_registry, (64u << 20) + 1);  // a sparse tail of zero bytes
    ChildResult result = RunLobby({"reg", "get", kKey, "Path"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("larger than 64 MiB"), std::string::npos) << result.err;
    EXPECT_EQ(fs::file_size(m_registry), (64u << 20) + 1);
}

// Whether pid waits for a flock, as /proc/locks shows a waiter ("-> FLOCK ... PID ...").
bool WaitsForAFlock(pid_t pid) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        // A waiter's line reads like "1: -> FLOCK ADVISORY WRITE 1234". A holder's line has no
        // arrow, so its fields shift by one, "FLOCK" lands in arrow, and the test below rejects
        // it.
        std::string number, arrow, kind, advisory, access, owner;
        fields >> number >> arrow >> kind >> advisory >> access >> owner;
        if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid)) return true;
    }
    return false;
}

// While a change waits for the registry's lock, SIGINT and SIGTERM still end lobby.
TEST_F(LobbyReg, ASignalEndsAChangeThatWaitsForTheLock) {
    // Also makes the lock file: the open below passes no O_CREAT and needs it to exist.
    ASSERT_EQ(RunLobby({"reg", "set", kKey, "Path", "/games"}).exitCode, 0);
    const std::string before = ReadFileBytes(m_registry);
    // A flock belongs to the open file description. Close-on-exec keeps the child from carrying a
    // copy of this descriptor into lobby.
    int lock = open((m_registry + ".lock").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        ChildProcess child(Command({"reg", "set", kKey, "Path", "/elsewhere"}), Environment(), m_dir.path().string());
        ASSERT_TRUE(child.Started());
        // The signal must not be sent before the child is seen blocked, or it could end lobby
        // before it reached the lock and prove nothing.
        ASSERT_TRUE(WaitUntil([&] { return WaitsForAFlock(child.Pid()); }));
        child.Signal(signal);
        ChildResult result = child.Wait(10000);
        EXPECT_FALSE(result.timedOut) << "lobby ignored the signal while it waited for the lock";
        // The child must die of the signal itself, not exit with a code of its own.
        EXPECT_EQ(result.signal, signal) << result.err;
    }
    // Closing the descriptor releases the lock. It is held through both rounds, so neither child
    // could have made its change.
    close(lock);
    EXPECT_EQ(ReadFileBytes(m_registry), before);
}

}  // namespace
}  // namespace qeltest
