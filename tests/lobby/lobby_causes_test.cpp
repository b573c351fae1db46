// lobby download says why a request failed: the module's cause on stderr just before the
// result line, with the words a person looks for, and nothing of the sort for a request that
// installs or with --quiet. The result lines and exit codes stay as they are.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"
#include "support/zip_builder.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;

// A port on 127.0.0.1 that is bound but never listens: a connection there is refused.
class RefusingPort {
public:
    // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads back
    // which. If a step fails, m_port stays 0, and the test asserts on that before using the port.
    RefusingPort() {
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_fd >= 0 && ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_port = ntohs(address.sin_port);
    }
    // The descriptor stays open for the object's lifetime, which keeps the port bound. Closing it
    // sooner would let another process take the port and answer there.
    ~RefusingPort() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int Port() const { return m_port; }

private:
    int m_fd{-1};
    int m_port{0};
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline yields no extra empty line after a final newline, so "a\nb\n" gives two lines and
    // back() is "b". Empty text gives an empty vector.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last line on stderr, which lobby prints just before the result line.
std::string LastLine(const std::string& text) {
    std::vector<std::string> lines = Lines(text);
    return lines.empty() ? std::string() : lines.back();
}

// The cause on the last line of stderr, after "qelTransfers: PACKAGE: "; empty without one.
std::string Cause(const std::string& err, const std::string& package) {
    std::string line = LastLine(err);
    std::string prefix = "qelTransfers: " + package + ": ";
    // A missing prefix is recorded but does not stop the test, so the return tests it again:
    // substr on a line shorter than the prefix would throw.
    EXPECT_EQ(line.rfind(prefix, 0), 0u) << "no cause line last:\n" << err;
    return line.rfind(prefix, 0) == 0 ? line.substr(prefix.size()) : std::string();
}

// The number after "needs " in a cause.
unsigned long long NeededBytes(const std::string& cause) {
    // The 6 is the length of "needs ". strtoull stops at the first character that is not a digit,
    // so "needs 4096 bytes" gives 4096. Without the words the result is 0, which fails a lower
    // bound.
    size_t at = cause.find("needs ");
    return at == std::string::npos ? 0 : std::strtoull(cause.c_str() + at + 6, nullptr, 10);
}

class LobbyCauses : public LobbyTest {
protected:
    // Runs one request to its end with the fixture's save directory; `more` goes after the fixed
    // arguments.
    ChildResult Download(const std::string& url, const std::string& package, std::vector<std::string> more = {}) {
        std::vector<std::string> args{"download", url, "--package", package, "--save", m_save};
        args.insert(args.end(), more.begin(), more.end());
        return RunLobby(args);
    }
    // The reply is registered before the URL is handed out, so a caller can request it at once.
    std::string ServeZip(const std::string& path, const std::vector<RawEntry>& entries) {
        m_server.Serve(path, HttpReply::Body(BuildZip(entries)));
        return m_server.Url(path);
    }
};

TEST_F(LobbyCauses, AFailedDownloadNamesItsCause) {
    RefusingPort refusing;
    ASSERT_NE(refusing.Port(), 0);
    HttpReply missing = HttpReply::Body("no such package");
    missing.status = 404;
    m_server.Serve("/missing.zip", missing);
    m_server.Serve("/page.zip", HttpReply::Body("<!DOCTYPE html>\n<html><body>Log in first</body></html>\n"));
    // The body is cut off after 25000 of its 100000 bytes, and the cause has to give both numbers.
    HttpReply cut = HttpReply::Generated(100000);
    cut.cutAfter = 25000;
    m_server.Serve("/cut.zip", cut);
    // A directory already sits under the temporary name the download writes to, so creating that
    // file fails although the server's reply is sound.
    fs::create_directories(m_save + "/blocked.zip.DTM");
    m_server.Serve("/blocked.zip", HttpReply::Generated(5000));
    std::string secretUrl = m_server.Url("/missing.zip");
    // A replace of length 0 is an insertion: the user and password go in just before the host. The
    // query is appended after the path.
    secretUrl.replace(secretUrl.find("127.0.0.1"), 0, "player:hunter2@");
    secretUrl += "?ticket=t0ps3cret";
    // Each word must occur somewhere in the cause, in no particular order, so the exact phrasing
    // may change around them.
    const struct {
        std::string url;
        std::string package;
        std::vector<std::string> words;
    } cases[] = {
        {secretUrl, "missing.zip", {"connect failed", "HTTP status 404", "Not Found", "127.0.0.1"}},
        {"http://127.0.0.1:" + std::to_string(refusing.Port()) + "/x.zip", "x.zip", {"connect", "refused"}},
        {m_server.Url("/page.zip"), "page.zip", {"HTML"}},
        {m_server.Url("/cut.zip"), "cut.zip", {"download failed", "25000 of 100000"}},
        {m_server.Url("/blocked.zip"), "blocked.zip", {"save failed", "cannot create", "blocked.zip.DTM"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        ChildResult result = Download(c.url, c.package);
        EXPECT_EQ(result.out, "failed download\n") << result.err;
        EXPECT_EQ(result.exitCode, 1);
        std::string cause = Cause(result.err, c.package);
        for (const std::string& word : c.words) EXPECT_NE(cause.find(word), std::string::npos) << word << " in " << cause;
        size_t causes = 0;
        // Counts the lines that start with the module's prefix. Cause looks at the last line alone
        // and would miss an earlier, second cause.
        for (const std::string& line : Lines(result.err)) causes += line.rfind("qelTransfers: ", 0) == 0 ? 1 : 0;
        EXPECT_EQ(causes, 1u) << "one cause for one request:\n" << result.err;
        // Neither the password nor the query's ticket reaches the line.
        EXPECT_EQ(result.err.find("hunter2"), std::string::npos) << result.err;
        EXPECT_EQ(result.err.find("t0ps3cret"), std::string::npos) << result.err;
    }
}

TEST_F(LobbyCauses, AFailedInstallationNamesTheEntryAndWhy) {
    SetInstallPath(m_games);
    RawEntry damaged = StoredEntry("Mahjong/Mahjong.exe", std::string(3000, 'm'));
    // Only the recorded checksum is altered, so the data arrives whole and the mismatch shows when
    // the CRC is computed.
    damaged.crc ^= 0x00FF00FFu;
    // The first failed entry is the one named, not the one after it.
    RawEntry encrypted = StoredEntry("Mahjong/extra.dat", "extra");
    encrypted.flags = 1;
    std::string crcUrl = ServeZip("/crc.zip", {StoredEntry("Mahjong/readme.txt", "read me"), damaged, encrypted});
    std::string linkUrl = ServeZip("/link.zip", {StoredEntry("Chess/Chess.exe", std::string(3000, 'c'))});
    RawEntry pebibyte = StoredEntry("Go/Go.dat", "tiny");
    // In a zip, 0xFFFFFFFF in the 32-bit size field means that the real size is in the Zip64 extra
    // field, set on the next line.
    pebibyte.uncompressedSize = 0xFFFFFFFFu;
    // Header id 1, data length 8, then the size in little-endian order: the 4 in the seventh byte
    // is 4 << 48, or 2^50 bytes. The explicit lengths are needed because the literals contain zero
    // bytes, where a plain conversion would stop.
    pebibyte.centralExtra = std::string("\x01\x00\x08\x00", 4) + std::string("\x00\x00\x00\x00\x00\x00\x04\x00", 8);
    std::string spaceUrl = ServeZip("/space.zip", {StoredEntry("Go/Go.exe", std::string(3000, 'g')), pebibyte});
    fs::create_directories(m_dir / "elsewhere");
    // The package's top directory already exists in the install directory as a link leading out of
    // it. The check after the loop shows that nothing was written to the link's target.
    fs::create_directory_symlink(m_dir / "elsewhere", m_games + "/Chess");

    char crcBoth[96];
    // XOR with the same mask a second time restores the true checksum, so the computed value comes
    // first and the altered one second.
    std::snprintf(crcBoth, sizeof crcBoth, "0x%08x, the package says 0x%08x", damaged.crc ^ 0x00FF00FFu, damaged.crc);
    const struct {
        std::string url;
        std::string package;
        std::vector<std::string> words;
    } cases[] = {
        {crcUrl, "crc.zip", {"install failed", "Mahjong/Mahjong.exe", "CRC-32", crcBoth}},
        {linkUrl, "link.zip", {"Chess/Chess.exe", "link", "in the way at Chess"}},
        {spaceUrl, "space.zip", {"no space: the package needs ", " bytes, " + m_games + " has ", " free"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.package);
        ChildResult result = Download(c.url, c.package);
        EXPECT_EQ(result.out, "failed install\n") << result.err;
        EXPECT_EQ(result.exitCode, 1);
        std::string cause = Cause(result.err, c.package);
        for (const std::string& word : c.words) EXPECT_NE(cause.find(word), std::string::npos) << word << " in " << cause;
        if (c.package == "space.zip") {
            // A lower bound, because the package also holds Go.exe. The ull suffix matters: 1 <<
            // 50 would overflow an int.
            EXPECT_GE(NeededBytes(cause), 1ull << 50) << cause;
        }
    }
    EXPECT_TRUE(fs::is_empty(m_dir / "elsewhere")) << "written through the link";
}

TEST_F(LobbyCauses, ASoundInstallAndQuietSayNoCause) {
    SetInstallPath(m_games);
    std::string url = ServeZip("/sound.zip", {StoredEntry("Go/Go.exe", std::string(3000, 'g'))});
    ChildResult sound = Download(url, "sound.zip");
    EXPECT_EQ(sound.out, "installed\n") << sound.err;
    EXPECT_EQ(sound.exitCode, 0);
    // Looks for the bare name, without the colon, so that any line from the module fails the test,
    // not just a cause.
    EXPECT_EQ(sound.err.find("qelTransfers"), std::string::npos) << sound.err;
    EXPECT_EQ(sound.err.find("failed"), std::string::npos) << sound.err;

    // With --quiet, and no QEL_LOG in the environment, the module stays silent: stderr holds
    // lobby's progress lines alone.
    ::unsetenv("QEL_LOG");
    HttpReply missing = HttpReply::Body("no such package");
    missing.status = 404;
    m_server.Serve("/missing.zip", missing);
    ChildResult quiet = Download(m_server.Url("/missing.zip"), "missing.zip", {"--quiet"});
    EXPECT_EQ(quiet.out, "failed download\n") << quiet.err;
    EXPECT_EQ(quiet.exitCode, 1);
    // No --title is passed, and the progress lines are expected to start with the package name.
    // One line with another start fails the test.
    for (const std::string& line : Lines(quiet.err)) EXPECT_EQ(line.rfind("missing.zip ", 0), 0u) << line;
}

}  // namespace
}  // namespace qeltest
