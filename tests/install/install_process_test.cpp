// The lobby update and the lobby installer, run by a helper program because they end the
// process: exit code 0 after the update was recorded and the box shown, or after the installer
// was started; and the failures that keep the process running with result 4.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "install_fixture.h"
#include "install/InstallTexts.h"
#include "support/wait.h"

extern char** environ;

namespace qeltest {
namespace {
namespace fs = std::filesystem;

struct HelperRun {
    int exitCode{-1};
    std::string output;
};

// The update's end as the helper's window prints it: both timers stopped, then the box.
const std::string kUpdateBox = std::string("timers 0\nbox ") + kUpdateFinishedText + "\n";

class LobbyProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::remove(RegistryFile());
        m_installDir = m_dir / "lobby";
        fs::create_directories(m_installDir + "/Download");
        SetRegistryText(kGamePlaza, "Path", m_installDir);
    }

    // Starts the helper (its output to a file) and waits for it with a watchdog.
    // The transfer's target is SAVE_DIR/packageName; SAVE_DIR is the lobby's Download directory
    // unless saveDir names another.
    HelperRun Run(const std::string& served, const std::string& packageName, int cbUpdate, int wKindID,
                  std::string saveDir = "") {
        HelperRun run;
        std::string outputFile = m_dir / "helper.out";
        if (saveDir.empty()) saveDir = m_installDir + "/Download";
        std::string update = std::to_string(cbUpdate), kind = std::to_string(wKindID);
        const char* argv[] = {QEL_INSTALL_HELPER, served.c_str(), saveDir.c_str(), packageName.c_str(),
                              update.c_str(), kind.c_str(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        posix_spawn_file_actions_addchdir_np(&actions, m_dir.path().c_str());
        pid_t pid = 0;
        int err = posix_spawn(&pid, QEL_INSTALL_HELPER, &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        EXPECT_EQ(err, 0) << "cannot start the helper";
        if (err != 0) return run;
        int status = 0;
        ::testing::AssertionResult ended = WaitUntil([&] { return waitpid(pid, &status, WNOHANG) != 0; });
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the helper did not end: " << ended.message();
        }
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.output = ReadFileBytes(outputFile);
        return run;
    }

    std::string UpdatePackage(const std::vector<ZipEntry>& entries) {
        std::string path = m_dir / "served-update.zip";
        EXPECT_TRUE(WriteZip(path, entries));
        return path;
    }

    static std::string Dword(DWORD value) { return std::string(reinterpret_cast<const char*>(&value), 4); }
    bool UpdataDay(DWORD& value) {
        std::string bytes;
        if (!GetRegistryBytes(kUpdataInfo, "dwUpdataDay", bytes) || bytes.size() != 4) return false;
        std::memcpy(&value, bytes.data(), 4);
        return true;
    }
    void ExpectStillRunningWithFour(const HelperRun& run, int wKindID, const char* what) {
        EXPECT_EQ(run.exitCode, 3) << what << "\n" << run.output;
        EXPECT_NE(run.output.find("release " + std::to_string(wKindID) + "\nnotice 0\nreport 4\nstill running"),
                  std::string::npos)
            << what << "\n" << run.output;
        EXPECT_EQ(run.output.find("box"), std::string::npos) << what << "\n" << run.output;
    }

    TempDir m_dir;
    std::string m_installDir;
};

TEST_F(LobbyProcessTest, AnUpdateIsExtractedRecordedAnnouncedAndEndsTheProcessWithZero) {
    SetRegistryText(kUpdataInfo, "szFileName", "update.zip");
    SetRegistryBytes(kUpdataInfo, "dwUpdataDayTemp", 4, Dword(20261222));
    SetRegistryBytes(kUpdataInfo, "dwUpdataDay", 4, Dword(20260101));
    std::string served = UpdatePackage({FileEntry("lobby.bin", "new lobby"), FileEntry("res/skin.ini", "skin")});
    HelperRun run = Run(served, "update.zip", 1, 5);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find(kUpdateBox), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("report"), std::string::npos) << run.output;
    EXPECT_EQ(ReadFileBytes(m_installDir + "/lobby.bin"), "new lobby");
    EXPECT_EQ(ReadFileBytes(m_installDir + "/res/skin.ini"), "skin");
    DWORD day = 0;
    ASSERT_TRUE(UpdataDay(day));
    EXPECT_EQ(day, 20261222u);
}

// dwUpdataDayTemp of any type counts when it holds exactly 4 bytes; otherwise nothing is
// written, and an update that wrote only part of its entries is not recorded: in both cases
// the box is shown and the process ends.
TEST_F(LobbyProcessTest, TheUpdateDayIsWrittenOnlyFromFourBytesAndOnlyForAWholeUpdate) {
    struct Case {
        const char* what;
        DWORD type;
        std::string temp;
        std::vector<ZipEntry> entries;
        DWORD expectedDay;
    } cases[] = {
        {"binary of 4 bytes", 3, Dword(777), {FileEntry("a.txt", "a")}, 777},
        {"binary of 8 bytes", 3, Dword(777) + Dword(0), {FileEntry("a.txt", "a")}, 1},
        {"text", 1, std::string("777\0", 4) + "9", {FileEntry("a.txt", "a")}, 1},
        {"missing", 0, "", {FileEntry("a.txt", "a")}, 1},
        {"partial update", 4, Dword(777), {FileEntry("a.txt", "a"), FileEntry("a/../..", "out")}, 1},
    };
    for (const Case& c : cases) {
        fs::remove(RegistryFile());
        SetRegistryText(kGamePlaza, "Path", m_installDir);
        SetRegistryText(kUpdataInfo, "szFileName", "update.zip");
        SetRegistryBytes(kUpdataInfo, "dwUpdataDay", 4, Dword(1));
        if (c.type != 0) SetRegistryBytes(kUpdataInfo, "dwUpdataDayTemp", c.type, c.temp);
        HelperRun run = Run(UpdatePackage(c.entries), "update.zip", 1, 5);
        EXPECT_EQ(run.exitCode, 0) << c.what << "\n" << run.output;
        EXPECT_NE(run.output.find(kUpdateBox), std::string::npos) << c.what << "\n" << run.output;
        DWORD day = 0;
        EXPECT_TRUE(UpdataDay(day)) << c.what;
        EXPECT_EQ(day, c.expectedDay) << c.what;
    }
}

// An update that wrote nothing leaves the lobby running: slot released, result 4, no box, the
// update day as it was.
TEST_F(LobbyProcessTest, AnUpdateThatWroteNothingKeepsTheProcessRunning) {
    std::string good = UpdatePackage({FileEntry("a.txt", "a")});
    std::string notZip = m_dir / "not-a-zip.bin";
    WriteFileBytes(notZip, "plain text, long enough to pass the first block check");
    struct Case {
        const char* what;
        std::string served;
        std::string downloadedAs;
        std::function<void()> registry;
    } cases[] = {
        {"no szFileName", good, "update.zip", [] {}},
        {"szFileName names a missing package", good, "update.zip",
         [] { SetRegistryText(kUpdataInfo, "szFileName", "other.zip"); }},
        {"not a zip", notZip, "update.zip", [] { SetRegistryText(kUpdataInfo, "szFileName", "update.zip"); }},
        {"composed path too long", good, "update.zip",
         [] { SetRegistryText(kUpdataInfo, "szFileName", std::string(250, 'u') + ".zip"); }},
        {"no Path", good, "update.zip", [] {
             SetRegistryText(kUpdataInfo, "szFileName", "update.zip");
             SetRegistryText(kGamePlaza, "Path", "");
         }},
    };
    for (const Case& c : cases) {
        fs::remove(RegistryFile());
        SetRegistryText(kGamePlaza, "Path", m_installDir);
        SetRegistryBytes(kUpdataInfo, "dwUpdataDayTemp", 4, Dword(777));
        SetRegistryBytes(kUpdataInfo, "dwUpdataDay", 4, Dword(1));
        c.registry();
        HelperRun run = Run(c.served, c.downloadedAs, 1, 5);
        ExpectStillRunningWithFour(run, 5, c.what);
        DWORD day = 0;
        EXPECT_TRUE(UpdataDay(day) && day == 1) << c.what;
        EXPECT_FALSE(fs::exists("/a.txt")) << c.what;
    }
}

// The downloaded installer is a small script; it leaves a marker once it runs.
TEST_F(LobbyProcessTest, TheInstallerIsStartedAndTheProcessEndsWithZero) {
    std::string marker = m_dir / "installer-ran";
    std::string script = m_dir / "served-installer";
    WriteFileBytes(script, "#!/bin/sh\n# the lobby's installer, standing in\necho ran > '" + marker + "'\n");
    HelperRun run = Run(script, "vevi.exe", 1, 0);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("report"), std::string::npos) << run.output;
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(marker); })) << "the installer did not run";
}

// A game package may carry a Download/vevi.exe into the install directory. Only an installer
// that the request itself downloaded there runs: not the planted one, nor one reached through
// a link at the installer's name.
TEST_F(LobbyProcessTest, OnlyTheInstallerThatTheTransferDownloadedIsStarted) {
    auto Installer = [&](const std::string& marker) {
        return "#!/bin/sh\n# an installer, standing in\necho ran > '" + m_dir / marker + "'\n";
    };
    std::string game = m_dir / "served-game.zip";
    ASSERT_TRUE(WriteZip(game, {FileEntry("Download/vevi.exe", Installer("planted-ran"))}));
    auto Plant = [&] {
        HelperRun install = Run(game, "game.zip", 0, 7);
        EXPECT_NE(install.output.find("release 7\nreport 3\nstill running"), std::string::npos) << install.output;
        EXPECT_TRUE(fs::exists(m_installDir + "/Download/vevi.exe"));
    };
    std::string real = m_dir / "served-installer";
    WriteFileBytes(real, Installer("real-ran"));
    std::string elsewhere = m_dir / "elsewhere";
    fs::create_directory(elsewhere);

    Plant();
    ExpectStillRunningWithFour(Run(real, "other.exe", 1, 0), 0, "another file downloaded into Download");
    ExpectStillRunningWithFour(Run(real, "vevi.exe", 1, 0, elsewhere), 0, "vevi.exe downloaded elsewhere");
    fs::remove(m_installDir + "/Download/vevi.exe");
    fs::create_symlink(elsewhere + "/vevi.exe", m_installDir + "/Download/vevi.exe");
    ExpectStillRunningWithFour(Run(real, "vevi.exe", 1, 0, elsewhere), 0, "a link to the downloaded file");
    EXPECT_FALSE(fs::exists(m_dir / "planted-ran"));
    EXPECT_FALSE(fs::exists(m_dir / "real-ran"));

    // Downloaded over the planted one, the real installer runs.
    fs::remove(m_installDir + "/Download/vevi.exe");
    Plant();
    HelperRun run = Run(real, "vevi.exe", 1, 0);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_TRUE(WaitUntil([&] { return fs::exists(m_dir / "real-ran"); })) << "the real installer did not run";
    EXPECT_FALSE(fs::exists(m_dir / "planted-ran"));
}

TEST_F(LobbyProcessTest, AnInstallerThatIsMissingOrCannotStartKeepsTheProcessRunning) {
    std::string script = m_dir / "served-installer";
    WriteFileBytes(script, "#!/bin/sh\n# the lobby's installer, standing in\nexit 0\n");
    std::string notProgram = m_dir / "served-text";
    WriteFileBytes(notProgram, "no interpreter line: this is not a program at all\n");
    struct Case {
        const char* what;
        std::string served;
        std::string downloadedAs;
        std::string path;
    } cases[] = {
        {"no vevi.exe", script, "other.exe", m_installDir},
        {"not a program", notProgram, "vevi.exe", m_installDir},
        {"no Path", script, "vevi.exe", ""},
        // A Path of 250 characters fits its buffer; with "\Download\vevi.exe" it does not.
        {"installer path too long", script, "vevi.exe", m_installDir + "/" + std::string(249 - m_installDir.size(), 'd')},
    };
    for (const Case& c : cases) {
        fs::remove(m_installDir + "/Download/vevi.exe");
        SetRegistryText(kGamePlaza, "Path", c.path);
        ExpectStillRunningWithFour(Run(c.served, c.downloadedAs, 1, 0), 0, c.what);
    }
}
// Someone with rename rights in Download only exchanges another executable with vevi.exe in a
// loop (renameat2 RENAME_EXCHANGE) while the installer request concludes: the installer opened
// and checked is the one started, so over 20 requests the other one never runs. Each request
// either starts the downloaded installer or fails because another file stood at the name.
TEST_F(LobbyProcessTest, AnInstallerExchangedInALoopIsNeverTheOneStarted) {
    const std::string download = m_installDir + "/Download";
    const std::string installer = download + "/vevi.exe", other = download + "/other.exe";
    const std::string realRan = m_dir / "real-ran", otherRan = m_dir / "other-ran";
    std::string real = m_dir / "served-installer";
    WriteFileBytes(real, "#!/bin/sh\n# the downloaded installer\necho ran > '" + realRan + "'\n");
    int nStarted = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        fs::remove(installer);
        fs::remove(realRan);
        WriteFileBytes(other, "#!/bin/sh\n# not downloaded\necho ran > '" + otherRan + "'\n");
        fs::permissions(other, fs::perms(0755));
        // Until the transfer's file is at the name there is nothing to exchange it with.
        std::atomic<bool> bStop { false };
        std::thread exchanger([&] {
            while (!bStop) renameat2(AT_FDCWD, installer.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE);
        });
        HelperRun run = Run(real, "vevi.exe", 1, 0);
        bStop = true;
        exchanger.join();
        if (run.exitCode == 0) {
            ++nStarted;
            EXPECT_TRUE(WaitUntil([&] { return fs::exists(realRan) || fs::exists(otherRan); }))
                << "attempt " << attempt << ": the process ended but no installer ran";
        } else {
            ExpectStillRunningWithFour(run, 0, "another file at the name");
        }
        ASSERT_FALSE(fs::exists(otherRan)) << "attempt " << attempt << ": the exchanged program ran";
    }
    // Half the time the name holds the downloaded file: some requests must have started it.
    EXPECT_GT(nStarted, 0);
}
}  // namespace
}  // namespace qeltest
