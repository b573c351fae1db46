// Archives as common tools write them: bsdtar's "./" entry, Info-ZIP's unflagged UTF-8 names
// and Unicode Path fields, the execute bits of Unix hosts, and a read-only file installed twice.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <filesystem>

#include "package_fixture.h"
#include "win32/cp936.h"

// POSIX leaves it to the program to declare this; posix_spawnp gets it so that the tools run in
// the test's own environment.
extern char** environ;

namespace fs = std::filesystem;

namespace qeltest {
namespace {
// Sets the process's umask for one test (the package tests run on one thread).
class ScopedUmask {
public:
    // umask returns the previous mask as it sets the new one, so a single call both changes and
    // saves it.
    explicit ScopedUmask(mode_t mask) : m_old(umask(mask)) {}
    // Runs also when a failed ASSERT leaves the test early, so the next test does not inherit the
    // mask.
    ~ScopedUmask() { umask(m_old); }

private:
    mode_t m_old;
};

// Looks for an executable file of that name in each directory of PATH, so that a missing tool can
// be passed over instead of failing the test.
bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/bin:/bin";
    // For "/a:/b" start takes the values 0 and 3; the last part ends at size 5, and start then
    // becomes 6, which ends the loop.
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        if (access((dirs.substr(start, end - start) + "/" + tool).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs the tool in the directory and gives its exit status, -1 when it could not be run.
int RunIn(const fs::path& directory, std::vector<std::string> arguments) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the directory in the child only. The test process keeps its own, on which relative
    // paths elsewhere may depend.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    // Only standard output is dropped; what a tool complains about on standard error still shows
    // in the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The pointers lead into the strings of "arguments", which is taken by value: the tool gets
    // writable text, and the strings live until the spawn is done.
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    // Returns an error number instead of setting errno. Nothing was started in that case, so there
    // is no child to wait for.
    int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child) return -1;
    // A tool ended by a signal has no exit status and counts as -1, so it cannot be mistaken for
    // success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The mask 07777 drops the file type but keeps the setuid, setgid and sticky bits, so one that
// wrongly survived an extraction would show. When stat fails the result is 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

struct ToolCase {
    const char* tool;
    std::vector<std::string> command;  // run in the source tree; PKG is the package's path
};

// Every entry of each tool's archive of one tree extracts with 0: "./" included, the Chinese
// name as code page 936, the script executable.
TEST_F(PackageTest, ArchivesOfCommonTools) {
    // Fixes the modes expected below, 0755 and 0644, whatever mask the tests were started with.
    ScopedUmask mask(022);
    // Lies below m_root so that TearDown removes it, but outside the base, so Outside will list
    // it.
    fs::path source = m_root / "source";
    Write((source / "game/bin/run.sh").string(), "#!/bin/sh\necho run\n");
    fs::permissions(source / "game/bin/run.sh", fs::perms(0755));
    Write((source / "game/中文.txt").string(), "text");
    Write((source / "game/data/level.dat").string(), std::string(20000, 'l'));
    // The first two tools pack "." and the third packs "game", yet the files must end up under the
    // same paths.
    const ToolCase cases[] = {
        {"bsdtar", {"bsdtar", "--format", "zip", "-cf", "PKG", "."}},
        {"zip", {"zip", "-q", "-r", "PKG", "."}},
        {"python3", {"python3", "-m", "zipfile", "-c", "PKG", "game"}},
    };
    int ran = 0;
    for (const ToolCase& c : cases) {
        if (!OnPath(c.tool)) continue;
        ++ran;
        // Without this, files left by the previous tool could satisfy the checks for the next one.
        fs::remove_all(m_base);
        // zip adds to an archive that already exists, so the previous tool's package has to go
        // first.
        fs::remove(m_package);
        // A copy, as the table is constant and PKG has to be replaced by the real path.
        std::vector<std::string> command = c.command;
        for (std::string& argument : command)
            if (argument == "PKG") argument = m_package.string();
        ASSERT_EQ(RunIn(source, command), 0) << c.tool;
        auto outcomes = ExtractAll(m_package.string());
        ASSERT_FALSE(outcomes.empty()) << c.tool;
        for (const auto& outcome : outcomes) {
            EXPECT_EQ(outcome.getCode, EPackageResult::Ok) << c.tool << " " << outcome.name;
            EXPECT_EQ(outcome.extractCode, EPackageResult::Ok) << c.tool << " " << outcome.name;
        }
        // Read under its UTF-8 name: code page 936 is the form in which the package functions
        // report names, not the one used on disk.
        EXPECT_EQ(Read(Base("game/中文.txt")), "text") << c.tool;
        EXPECT_EQ(Read(Base("game/data/level.dat")), std::string(20000, 'l')) << c.tool;
        EXPECT_EQ(ModeOf(Base("game/bin/run.sh")), 0755u) << c.tool;
        EXPECT_EQ(ModeOf(Base("game/data/level.dat")), 0644u) << c.tool;
        // The source tree is the one thing expected outside the base, so each path found must
        // begin with it.
        for (const std::string& path : Outside())
            EXPECT_EQ(path.rfind(source.string(), 0), 0u) << c.tool << " wrote " << path;
        EXPECT_TRUE(Leftovers().empty()) << c.tool;
    }
    // Skipped only when no tool was found; with one or two of them the test still counts.
    if (ran == 0) GTEST_SKIP() << "none of bsdtar, zip, python3 is installed";
}

// "./" and "." as directory entries are the base, and so is a directory whose name the
// cleaning empties ("/", "a/../", "../"); as files, such names are refused, and ".." in any
// form that stays.
TEST_F(PackageTest, EntriesThatNameTheBase) {
    struct Case {
        ZipEntry entry;
        EPackageResult expected;
    };
    // This name has no trailing slash, so the attributes have to say that it is a directory:
    // 040755 is the directory type with mode 0755.
    ZipEntry dotDir = DirectoryEntry(".");
    dotDir.externalAttributes = UnixAttributes(040755);
    ZipEntry emptiedDir = DirectoryEntry("C:");
    emptiedDir.externalAttributes = UnixAttributes(040755);
    // ".", "C:" and "a/.." or "a/../" occur both as directory and as file, so the difference in
    // result comes from the kind of entry and not from the name.
    const Case cases[] = {
        {DirectoryEntry("./"), EPackageResult::Ok},     {dotDir, EPackageResult::Ok},
        {DirectoryEntry("./.\\"), EPackageResult::Ok},  {DirectoryEntry("/"), EPackageResult::Ok},
        {DirectoryEntry("a/../"), EPackageResult::Ok},  {DirectoryEntry("../"), EPackageResult::Ok},
        {emptiedDir, EPackageResult::Ok},               {FileEntry(".", "f"), EPackageResult::FileFailed},
        {FileEntry("C:", "f"), EPackageResult::FileFailed}, {FileEntry("a/..", "f"), EPackageResult::FileFailed},
        {FileEntry("./a.txt", "a"), EPackageResult::Ok},
    };
    std::vector<ZipEntry> entries;
    for (const Case& c : cases) entries.push_back(c.entry);
    auto outcomes = ExtractAll(Archive(entries));
    // Stops here if the counts differ, since the loop pairs outcomes and cases by index.
    ASSERT_EQ(outcomes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(outcomes[i].extractCode, cases[i].expected) << cases[i].entry.name;
    EXPECT_TRUE(fs::is_directory(m_base));
    // The "./" in front is dropped, so "./a.txt" lands directly in the base.
    EXPECT_EQ(Read(Base("a.txt")), "a");
    EXPECT_EQ(Outside(), std::vector<std::string> {});
}

// Low byte first: 0x7075 gives the bytes 75 70. The string is built from a list of characters, so
// a zero byte is kept and does not end it.
std::string Little16(uint32_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// The low half comes first: 0x12345678 gives 78 56 34 12.
std::string Little32(uint32_t value) { return Little16(value & 0xFFFF) + Little16(value >> 16); }

// Info-ZIP's Unicode Path block for a stored name.
std::string UnicodePath(const std::string& stored, const std::string& utf8, uint32_t crcChange = 0) {
    // The block carries the CRC-32 of the stored name, which ties it to that name. A crcChange
    // other than 0 breaks the tie, as if a tool had renamed the entry and left an old block
    // behind.
    uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(stored.data()),
                                               static_cast<uInt>(stored.size())));
    std::string data = std::string(1, '\x01') + Little32(crc ^ crcChange) + utf8;
    // The size covers the version byte, the four CRC bytes and the name, but not the tag or
    // itself: for "f中文", 1 + 4 + 7 = 12.
    return Little16(0x7075) + Little16(static_cast<uint32_t>(data.size())) + data;
}

struct NameCase {
    const char* label;
    std::string stored;
    // The high byte is the host system and the low byte the ZIP version: 0x0314 is host 3, Unix,
    // with version 20, that is 2.0.
    uint16_t versionMadeBy;
    std::string centralExtra;
    std::string expected;  // code page 936; empty: refused
};

TEST_F(PackageTest, NamesByHostAndUnicodePathField) {
    const std::string utf8 = "中文";                      // as a Linux file system holds it
    const std::string cp936 = "\xD6\xD0\xCE\xC4";         // the same characters in code page 936
    const std::string other = "\xB0\xA1";                 // 啊, which is no valid UTF-8
    // A name from a Unix host is converted when it is valid UTF-8 and fits code page 936;
    // otherwise its bytes stay. DOS and NTFS names stay as stored unless a Unicode Path block with
    // the right CRC replaces them. When the name in such a block does not fit the code page, the
    // entry is refused and does not fall back to its stored name.
    const NameCase cases[] = {
        {"unix host, utf-8 bytes", "a" + utf8, 0x0314, "", "a" + cp936},
        {"unix host, code page 936 bytes", "b" + other, 0x0314, "", "b" + other},
        // No UTF-8 name after all: the same bytes as code page 936 are "馃榾.txt" and "呀.txt".
        {"unix host, utf-8 reading outside code page 936", "\xF0\x9F\x98\x80.txt", 0x0314, "",
         "\xF0\x9F\x98\x80.txt"},
        {"unix host, code page 936 bytes that read as utf-8", "\xD1\xBD.txt", 0x0314, "", "\xD1\xBD.txt"},
        {"dos host, utf-8 bytes stay as stored", "d" + utf8, 0x0014, "", "d" + utf8},
        {"ntfs host, utf-8 bytes stay as stored", "n" + utf8, 0x0B14, "", "n" + utf8},
        {"dos host, unicode path field", "ZW~1.TXT", 0x0014, UnicodePath("ZW~1.TXT", "f" + utf8), "f" + cp936},
        {"unicode path field of another name", "g" + other, 0x0014, UnicodePath("g" + other, "g" + utf8, 1),
         "g" + other},
        {"unicode path field behind another block", "x.txt", 0x0314,
         Little16(0x5455) + Little16(5) + std::string(5, '\0') + UnicodePath("x.txt", "文.txt"), "\xCE\xC4.txt"},
        {"unicode path outside code page 936", "e.txt", 0x0014, UnicodePath("e.txt", "\xF0\x9F\x98\x80"), ""},
    };
    std::vector<RawEntry> entries;
    for (const NameCase& c : cases) {
        // The label serves as the file's content, so reading a file back tells which case wrote
        // it.
        RawEntry entry = StoredEntry(c.stored, c.label);
        entry.versionMadeBy = c.versionMadeBy;
        // Only host 3 keeps a Unix mode in the attributes; the others get 0x20, the DOS archive
        // bit.
        entry.externalAttributes = (c.versionMadeBy >> 8) == 3 ? UnixAttributes(0100644) : 0x20;
        entry.centralExtra = c.centralExtra;
        entries.push_back(entry);
    }
    auto outcomes = ExtractAll(RawArchive(BuildZip(entries)));
    ASSERT_EQ(outcomes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(outcomes[i].name, cases[i].expected) << cases[i].label;
        EXPECT_EQ(outcomes[i].extractCode, cases[i].expected.empty() ? EPackageResult::FileFailed : EPackageResult::Ok)
            << cases[i].label;
        if (!cases[i].expected.empty()) {
            // The expected name is in code page 936 but the file on disk has a UTF-8 name, so it
            // is converted before the file is read.
            std::string written = qel::Cp936ToUtf8(cases[i].expected);
            EXPECT_EQ(Read(Base(written)), cases[i].label);
        }
    }
}

struct ModeCase {
    const char* name;
    int host;
    uint32_t mode;      // stored in the upper half of the external attributes on Unix hosts
    mode_t umaskBits;
    mode_t expected;
};

TEST_F(PackageTest, ExecuteBitsOfUnixHostsUnderTheUmask) {
    // Only the execute bits are added to what a new file would get. For 0700 under mask 022 that
    // is 0644 plus the owner's 0100, so 0744; for 0755 under 027 it is 0640 plus 0110, so 0750.
    // Setuid, setgid and sticky bits are dropped, a mode without write bits gives a read-only
    // file, and hosts other than 3 have their mode ignored.
    const ModeCase cases[] = {
        {"program", 3, 0100755, 022, 0755},
        {"owner-only", 3, 0100700, 022, 0744},
        {"masked", 3, 0100755, 027, 0750},
        {"setuid", 3, 0106755, 022, 0755},
        {"sticky", 3, 0101777, 022, 0755},
        {"read-only program", 3, 0100555, 022, 0555},
        {"plain", 3, 0100644, 022, 0644},
        {"no type bits", 3, 0000755, 022, 0755},
        {"other unix-mode host", 19, 0100755, 022, 0644},
        {"dos host", 0, 0, 022, 0644},
    };
    for (const ModeCase& c : cases) {
        // Set before the extraction and put back at the end of each turn, so one case's mask does
        // not reach the next.
        ScopedUmask mask(c.umaskBits);
        ZipEntry entry = FileEntry(c.name, "#!/bin/sh\n");
        entry.hostSystem = c.host;
        entry.externalAttributes = c.host == 0 ? 0x20 : UnixAttributes(c.mode);
        // Each turn replaces the package but keeps the base; the names differ, so no case meets a
        // file from an earlier one.
        auto outcomes = ExtractAll(Archive({entry}));
        ASSERT_EQ(outcomes.size(), 1u);
        EXPECT_EQ(outcomes[0].extractCode, EPackageResult::Ok) << c.name;
        EXPECT_EQ(ModeOf(Base(c.name)), c.expected) << c.name;
    }
}

// A read-only file installed twice: the second time it already holds the entry and counts as
// extracted, untouched; a read-only file of the same size but other bytes still refuses.
TEST_F(PackageTest, ReadOnlyTargetThatHoldsTheEntryAlready) {
    // One entry uses the default method and the other method 0, stored, so the comparison with the
    // existing file is tried on both.
    ZipEntry readOnly = FileEntry("ro/config.ini", std::string(50000, 'c'));
    readOnly.externalAttributes = UnixAttributes(0100444);
    ZipEntry stored = FileEntry("ro/stored.bin", "stored bytes", 0);
    stored.externalAttributes = UnixAttributes(0100444);
    std::string archive = Archive({readOnly, stored, FileEntry("plain.txt", "p")});
    // An hour back, so that a file written again would carry a clearly newer time.
    const auto marked = fs::file_time_type::clock::now() - std::chrono::hours(1);
    for (int round = 0; round < 2; ++round) {
        auto outcomes = ExtractAll(archive);
        ASSERT_EQ(outcomes.size(), 3u);
        for (const auto& outcome : outcomes)
            EXPECT_EQ(outcome.extractCode, EPackageResult::Ok) << round << " " << outcome.name;
        // Set after the first round, when the file exists, so the second round has to leave it
        // alone. The owner may set the times of a file even without write permission.
        if (round == 0) fs::last_write_time(Base("ro/config.ini"), marked);
    }
    EXPECT_EQ(Read(Base("ro/config.ini")), std::string(50000, 'c'));
    EXPECT_EQ(ModeOf(Base("ro/config.ini")) & 0222, 0u);
    EXPECT_EQ(fs::last_write_time(Base("ro/config.ini")), marked);  // not written again

    fs::permissions(Base("ro/stored.bin"), fs::perms::owner_write, fs::perm_options::add);
    // As long as the entry's "stored bytes" and different only in the last letter, so comparing
    // sizes is not enough to notice it. Write access is given just for this change and taken away
    // again before the next extraction.
    Write(Base("ro/stored.bin"), "stored bytez");
    fs::permissions(Base("ro/stored.bin"), fs::perms(0444));
    auto outcomes = ExtractAll(archive);
    // Index 1 is ro/stored.bin, the second entry of the archive.
    EXPECT_EQ(outcomes[1].extractCode, EPackageResult::FileFailed);
    EXPECT_EQ(Read(Base("ro/stored.bin")), "stored bytez");
    EXPECT_TRUE(Leftovers().empty());
}
}  // namespace
}  // namespace qeltest
