// The installation's extraction loop (qel-extract) under real faults: a full disk (a
// file-size limit), an install directory it cannot write, a SIGKILL in the middle of an
// entry, a second extraction into the same directory at once, and a disk too small for the
// package. Files of an earlier
// installation are kept whole byte for byte unless replaced by a whole new entry; no temporary
// file stays after a failure, nor after the next extraction.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "faults/fault_fixture.h"
#include "support/child_process.h"
#include "support/wait.h"
#include "support/http_server.h"
#include "support/zip_builder.h"

namespace {
using namespace qeltest;
namespace fs = std::filesystem;

constexpr int kWatchdogMs = 60000;
constexpr int kPkgErrFile = 0x200;
constexpr int kPkgErrWrite = 0x400;

class ExtractionFaults : public FaultTest {
protected:
    void SetUp() override { WriteEarlierInstallation(); }
    // The earlier installation of the game, alone in the install directory.
    void WriteEarlierInstallation() {
        fs::remove_all(m_install);
        for (const auto& [name, bytes] : m_old) Write(m_install + "/" + name, bytes);
    }
    std::unique_ptr<FaultProcess> Extract(const std::string& package, const Faults& faults = {}) {
        return Start(QEL_EXTRACT_PROGRAM, { package, m_install + "/" }, faults);
    }
    // The new package: two entries too large for the limit below, one small.
    std::string NewPackage() {
        std::string path = m_dir / "game.zip";
        EXPECT_TRUE(WriteZip(path, { FileEntry("game.exe", m_new["game.exe"]), FileEntry("data/level.dat", m_new["data/level.dat"]),
                                     FileEntry("readme.txt", m_new["readme.txt"]) }));
        return path;
    }
    // Entries of 8 MiB of zeros, each beginning with its name, three for each of the
    // extraction's threads (EntriesForAKill).
    std::string LargePackage() {
        m_new = EntriesForAKill({ "game.exe", "data/level.dat", "maps.pak", "sounds.pak" }, "data/");
        std::vector<ZipEntry> entries;
        for (const auto& [name, bytes] : m_new) entries.push_back(FileEntry(name, bytes));
        std::string path = m_dir / "big.zip";
        EXPECT_TRUE(WriteZip(path, entries));
        return path;
    }
    // Whether an entry's file, not yet at its target, has more than a MiB in it.
    bool HalfWritten(const FaultProcess& extract) const { return WritesAFileAside(extract.Pid(), m_install, 1u << 20); }
    // Nothing below the install directory but the package's files and the earlier ones.
    void ExpectNoOtherFiles() {
        for (const std::string& file : FilesBelow(m_install))
            EXPECT_TRUE(m_new.count(file) != 0 || m_old.count(file) != 0) << file << " is left";
    }
    // Each file is the earlier one or the new one, whole, or absent when there was none.
    void ExpectEveryFileWhole() {
        for (const auto& [name, bytes] : m_new) {
            std::string path = m_install + "/" + name;
            if (m_old.count(name) == 0 && !fs::exists(path)) continue;
            std::string kept = Read(path);
            bool whole = kept == bytes || (m_old.count(name) != 0 && kept == m_old[name]);
            EXPECT_TRUE(whole) << name << " is damaged (" << kept.size() << " bytes)";
        }
    }

    std::string m_install { m_dir / "install" };
    std::map<std::string, std::string> m_old { { "game.exe", std::string(5000, 'o') },
                                               { "data/level.dat", std::string(7000, 'l') } };
    std::map<std::string, std::string> m_new { { "game.exe", PatternBytes(0, 300000) },
                                               { "data/level.dat", PatternBytes(7, 200000) },
                                               { "readme.txt", "new readme\n" } };
};

TEST_F(ExtractionFaults, AFullDiskFailsTheLargeEntriesAndKeepsTheEarlierFiles) {
    std::string package = NewPackage();
    Faults faults;
    faults.fileSizeLimit = 100000;
    auto extract = Extract(package, faults);
    ASSERT_TRUE(extract->WaitForExit(kWatchdogMs)) << "qel-extract did not end";
    EXPECT_EQ(extract->ExitCode(), 1) << extract->Out() << extract->Err();
    std::string out = extract->Out();
    EXPECT_NE(out.find("entry 0 0 " + std::to_string(kPkgErrWrite) + " game.exe"), std::string::npos) << out;
    EXPECT_NE(out.find("entry 1 0 " + std::to_string(kPkgErrWrite) + " data/level.dat"), std::string::npos) << out;
    EXPECT_NE(out.find("entry 2 0 0 readme.txt"), std::string::npos) << out;
    // Each failed entry's line says why, in the system's words.
    EXPECT_NE(extract->Err().find("qel-extract: game.exe: writing it failed: File too large\n"), std::string::npos)
        << extract->Err();
    EXPECT_NE(extract->Err().find("qel-extract: data/level.dat: writing it failed: File too large\n"), std::string::npos)
        << extract->Err();
    EXPECT_EQ(Read(m_install + "/game.exe"), m_old["game.exe"]);
    EXPECT_EQ(Read(m_install + "/data/level.dat"), m_old["data/level.dat"]);
    EXPECT_EQ(Read(m_install + "/readme.txt"), m_new["readme.txt"]);
    EXPECT_EQ(TemporaryFilesBelow(m_install), std::vector<std::string> {});
}

TEST_F(ExtractionFaults, AnUnwritableInstallDirectoryFailsEveryEntryAndKeepsTheEarlierFiles) {
    std::string package = NewPackage();
    Faults faults;
    MakeUnwritable(m_install, faults);
    auto extract = Extract(package, faults);
    ASSERT_TRUE(extract->WaitForExit(kWatchdogMs)) << "qel-extract did not end";
    QEL_SKIP_IF_FAULT_NOT_SET_UP(*extract);
    EXPECT_EQ(extract->ExitCode(), 1) << extract->Out() << extract->Err();
    EXPECT_NE(extract->Out().find("3 entries, 3 failed"), std::string::npos) << extract->Out();
    for (const char* name : { "game.exe", "data/level.dat", "readme.txt" })
        EXPECT_NE(extract->Out().find(" 0 " + std::to_string(kPkgErrFile) + " " + name), std::string::npos) << name;
    // The directory not writable, named with the system's words.
    EXPECT_NE(extract->Err().find("qel-extract: readme.txt: cannot create a file in the install directory: "),
              std::string::npos) << extract->Err();
    EXPECT_NE(extract->Err().find("qel-extract: data/level.dat: cannot create a file in data/: "), std::string::npos)
        << extract->Err();
    EXPECT_EQ(FilesBelow(m_install), (std::vector<std::string> { "data/level.dat", "game.exe" }));
    EXPECT_EQ(Read(m_install + "/game.exe"), m_old["game.exe"]);
    EXPECT_EQ(Read(m_install + "/data/level.dat"), m_old["data/level.dat"]);
}

// Large entries of zeros (quick to build, a while to write) give the kill a wide window: it
// comes while an entry's file is half written. Every target is then the earlier file or the
// whole new one. An entry's file made without a name vanishes with the process, so nothing
// else is left; where the file system has no such files, at most one temporary file stays for
// each entry that was in progress. The next extraction clears them away and replaces every
// target.
TEST_F(ExtractionFaults, ASigkillMidEntryDamagesNoTargetAndTheNextExtractionReplacesThem) {
    std::string package = LargePackage();
    struct Case {
        const char* name;
        bool noUnnamedFiles;
    };
    for (const Case& c : { Case { "files without a name", false }, Case { "named temporary files", true } }) {
        SCOPED_TRACE(c.name);
        WriteEarlierInstallation();
        bool unnamed = !c.noUnnamedFiles && OffersUnnamedFiles(m_install);
        if (!c.noUnnamedFiles && !unnamed) std::printf("[ NOTE ] %s: no files without a name here\n", c.name);
        Faults faults;
        faults.noUnnamedFiles = c.noUnnamedFiles;
        auto extract = Extract(package, faults);
        ASSERT_TRUE(WaitUntil([&] { return HalfWritten(*extract); }, Milliseconds(kWatchdogMs)))
            << "no entry was seen half written: " << extract->Out() << extract->Err();
        extract->Signal(SIGKILL);
        ASSERT_TRUE(extract->WaitForExit(kWatchdogMs));
        ASSERT_EQ(extract->TermSignal(), SIGKILL) << "the extraction ended before the kill: " << extract->Out();
        ExpectEveryFileWhole();
        size_t left = TemporaryFilesBelow(m_install).size();
        if (unnamed) {
            EXPECT_EQ(left, 0u);
            ExpectNoOtherFiles();
        } else {
            EXPECT_GE(left, 1u);
            EXPECT_LE(left, std::min<size_t>(m_new.size(), kFaultInstallThreads));
        }

        auto again = Extract(package, faults);
        ASSERT_TRUE(again->WaitForExit(kWatchdogMs)) << "qel-extract did not end";
        EXPECT_EQ(again->ExitCode(), 0) << again->Out();
        for (const auto& [name, bytes] : m_new) EXPECT_TRUE(Read(m_install + "/" + name) == bytes) << name;
        EXPECT_EQ(TemporaryFilesBelow(m_install), std::vector<std::string> {});
        ExpectNoOtherFiles();
    }
}

// A second extraction into the directory waits for the first, which holds it: it neither
// writes beside the first nor takes the first one's temporary file for a leftover.
TEST_F(ExtractionFaults, ASecondExtractionIntoTheDirectoryWaitsForTheFirst) {
    std::string package = LargePackage();
    auto first = Extract(package);
    ASSERT_TRUE(WaitUntil([&] { return HalfWritten(*first); }, Milliseconds(kWatchdogMs)))
        << "no entry was seen half written: " << first->Out();
    auto second = Extract(package);
    ASSERT_TRUE(first->WaitForExit(kWatchdogMs)) << "the first qel-extract did not end";
    ASSERT_TRUE(second->WaitForExit(kWatchdogMs)) << "the second qel-extract did not end";
    EXPECT_EQ(first->ExitCode(), 0) << first->Out() << first->Err();
    EXPECT_EQ(second->ExitCode(), 0) << second->Out() << second->Err();
    for (const auto& [name, bytes] : m_new) EXPECT_TRUE(Read(m_install + "/" + name) == bytes) << name;
    EXPECT_EQ(TemporaryFilesBelow(m_install), std::vector<std::string> {});
}
// On a file system of 1 MiB (a tmpfs in a mount namespace of its own) that holds an earlier
// installation of ten files of 60 KiB: ten new files of 60 KiB cannot fit and fail at once,
// the disk as it was; a reinstall of the ten files, each replaced in turn, needs little and
// fits. The shell runs on the small disk and reports what it found there.
const char* const kSmallDiskScript = R"(
mount -t tmpfs -o size=1048576 qel-small-disk "$1" || exit 125
echo mounted
cp -a "$2/." "$1/"
"$3" "$4" "$1/" > /dev/null 2>&1; echo "large package $?"
diff -r "$2" "$1" > /dev/null && echo "disk unchanged"
"$3" "$5" "$1/" > /dev/null 2>&1; echo "reinstall $?"
diff -r "$6" "$1" > /dev/null && echo "every file replaced"
)";

TEST_F(ExtractionFaults, APackageTooLargeForTheDiskFailsBeforeAnythingIsWritten) {
    const std::string disk = m_dir / "disk", seed = m_dir / "seed", replaced = m_dir / "replaced";
    std::vector<ZipEntry> large, reinstall;
    for (int i = 0; i < 10; ++i) {
        std::string name = "f" + std::to_string(i) + ".dat";
        Write(seed + "/game/" + name, PatternBytes(i, 60 << 10));
        Write(replaced + "/game/" + name, PatternBytes(100 + i, 60 << 10));
        reinstall.push_back(FileEntry("game/" + name, PatternBytes(100 + i, 60 << 10)));
        large.push_back(FileEntry("game/new" + name, PatternBytes(200 + i, 60 << 10)));
    }
    fs::create_directories(disk);
    ASSERT_TRUE(WriteZip(m_dir / "large.zip", large));
    ASSERT_TRUE(WriteZip(m_dir / "reinstall.zip", reinstall));
    std::vector<std::string> unshare { "unshare", "--mount", "--propagation", "private" };
    if (geteuid() != 0) unshare.insert(unshare.begin() + 1, { "--user", "--map-root-user" });
    std::vector<std::string> argv = unshare;
    argv.insert(argv.end(), { "sh", "-c", kSmallDiskScript, "sh", disk, seed, QEL_EXTRACT_PROGRAM,
                              m_dir / "large.zip", m_dir / "reinstall.zip", replaced });
    ChildResult result = RunChild(argv, {}, "", kWatchdogMs);
    ASSERT_FALSE(result.timedOut) << "the small disk's shell did not end";
    if (result.out.rfind("mounted", 0) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted in a namespace of this process's own here: " << result.err;
    EXPECT_NE(result.out.find("large package 1\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("disk unchanged\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("reinstall 0\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("every file replaced\n"), std::string::npos) << result.out;
}

// On a tmpfs of 1 MiB and 400 inodes (399 free): a package of 1,000 empty files needs more
// inodes than there are, and one file of exactly the free 1 MiB would take the last byte;
// both fail before anything is written. Half a MiB fits.
const char* const kFewInodesScript = R"sh(
mount -t tmpfs -o size=1048576,nr_inodes=400 qel-small-disk "$1" || exit 125
echo mounted
"$2" "$3" "$1/" > /dev/null 2>&1; echo "many files $?"
[ -z "$(ls -A "$1")" ] && echo "nothing after many files"
"$2" "$4" "$1/" > /dev/null 2>&1; echo "last byte $?"
[ -z "$(ls -A "$1")" ] && echo "nothing after last byte"
"$2" "$5" "$1/" > /dev/null 2>&1; echo "half $?"
)sh";

TEST_F(ExtractionFaults, FreeInodesAndAMarginOfBytesAreCheckedBeforeAnythingIsWritten) {
    const std::string disk = m_dir / "disk";
    std::vector<ZipEntry> many;
    for (int i = 0; i < 1000; ++i) many.push_back(FileEntry("game/e" + std::to_string(i), ""));
    ASSERT_TRUE(WriteZip(m_dir / "many.zip", many));
    ASSERT_TRUE(WriteZip(m_dir / "last.zip", { FileEntry("whole.dat", PatternBytes(1, 1 << 20)) }));
    ASSERT_TRUE(WriteZip(m_dir / "half.zip", { FileEntry("half.dat", PatternBytes(2, 1 << 19)) }));
    fs::create_directories(disk);
    std::vector<std::string> argv { "unshare", "--mount", "--propagation", "private" };
    if (geteuid() != 0) argv.insert(argv.begin() + 1, { "--user", "--map-root-user" });
    argv.insert(argv.end(), { "sh", "-c", kFewInodesScript, "sh", disk, QEL_EXTRACT_PROGRAM, m_dir / "many.zip",
                              m_dir / "last.zip", m_dir / "half.zip" });
    ChildResult result = RunChild(argv, {}, "", kWatchdogMs);
    ASSERT_FALSE(result.timedOut) << "the small disk's shell did not end";
    if (result.out.rfind("mounted", 0) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted in a namespace of this process's own here: " << result.err;
    for (const char* line : { "many files 1\n", "nothing after many files\n", "last byte 1\n",
                              "nothing after last byte\n", "half 0\n" })
        EXPECT_NE(result.out.find(line), std::string::npos) << line << " in:\n" << result.out;
}
}  // namespace
