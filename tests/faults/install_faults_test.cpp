// The installation of a game package under real faults, through the host program as a person
// runs it (lobby download): a full disk while the package is extracted (a file-size limit
// above the package's size and below its entries'), an install directory it cannot write, and
// a SIGKILL in the middle of the extraction. The files of the earlier installation stay whole
// unless replaced by whole new ones, the registry file stays whole, no temporary file stays
// after a failure, and the next request of the same package installs it whole and clears away
// what the killed one left.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <map>

#include "faults/fault_fixture.h"
#include "support/wait.h"
#include "support/http_server.h"
#include "support/zip_builder.h"

namespace {
using namespace qeltest;
namespace fs = std::filesystem;

constexpr int kWatchdogMs = 90000;
const char* const kKey = "Software\\qelGame\\GamePlaza";

// Text that compresses well: a large entry in a small package.
std::string Repeated(const std::string& line, size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes += line;
    bytes.resize(size);
    return bytes;
}

class InstallFaults : public FaultTest {
protected:
    void SetUp() override {
        fs::create_directories(m_save);
        for (const auto& [name, bytes] : m_old) Write(m_install + "/" + name, bytes);
        auto probe = Start(QEL_REG_PROBE_PROGRAM, { "set", kKey, "Path", m_install }, RegistryFaults());
        ASSERT_TRUE(probe->WaitForExit(kWatchdogMs));
        ASSERT_EQ(probe->ExitCode(), 0) << probe->Out() << probe->Err();
        m_registryBytes = Read(m_registry);
    }
    Faults RegistryFaults(Faults faults = {}) const {
        faults.environment.push_back("QEL_REGISTRY=" + m_registry);
        faults.environment.push_back("QEL_DISPLAY=headless");
        return faults;
    }
    void ServePackage() {
        std::string path = m_dir / "built.zip";
        std::vector<ZipEntry> entries;
        for (const auto& [name, bytes] : m_new) entries.push_back(FileEntry(name, bytes));
        ASSERT_TRUE(WriteZip(path, entries));
        m_server.Serve("/game.zip", HttpReply::Body(Read(path)));
        fs::remove(path);
    }
    std::unique_ptr<FaultProcess> Download(const Faults& faults = {}) {
        return Start(QEL_LOBBY_PROGRAM,
                     { "download", m_server.Url("/game.zip"), "--package", "game.zip", "--save", m_save, "--timeout", "80" },
                     RegistryFaults(faults));
    }
    // Each file of the package is the earlier one or the new one, whole, or absent when there
    // was none; the registry file is as it was.
    void ExpectNothingDamaged() {
        for (const auto& [name, bytes] : m_new) {
            std::string path = m_install + "/" + name;
            if (m_old.count(name) == 0 && !fs::exists(path)) continue;
            std::string kept = Read(path);
            EXPECT_TRUE(kept == bytes || (m_old.count(name) != 0 && kept == m_old[name]))
                << name << " is damaged (" << kept.size() << " bytes)";
        }
        EXPECT_EQ(Read(m_registry), m_registryBytes) << "the registry file changed";
        EXPECT_EQ(TemporaryFilesBelow(m_save), std::vector<std::string> {});
    }
    void ExpectOldFilesKept() {
        for (const auto& [name, bytes] : m_old) EXPECT_EQ(Read(m_install + "/" + name), bytes) << name;
    }
    void ExpectInstalledWhole() {
        auto again = Download();
        ASSERT_TRUE(again->WaitForExit(kWatchdogMs)) << "lobby did not end";
        EXPECT_EQ(again->ExitCode(), 0) << again->Out() << again->Err();
        EXPECT_EQ(again->LastLine(), "installed");
        for (const auto& [name, bytes] : m_new) EXPECT_TRUE(Read(m_install + "/" + name) == bytes) << name;
        EXPECT_EQ(TemporaryFilesBelow(m_save), std::vector<std::string> {});
    }

    HttpServer m_server;
    std::string m_registry { m_dir / "registry.reg" };
    std::string m_registryBytes;
    std::string m_install { m_dir / "games" };
    std::string m_save { m_dir / "downloads" };
    std::map<std::string, std::string> m_old { { "mahjong/game.bin", std::string(5000, 'o') },
                                               { "mahjong/rules.txt", "old rules\n" } };
    std::map<std::string, std::string> m_new { { "mahjong/game.bin", Repeated("new game bytes ", 400000) },
                                               { "mahjong/level.dat", Repeated("level ", 300000) },
                                               { "mahjong/rules.txt", "new rules\n" } };
};

TEST_F(InstallFaults, AFullDiskDuringTheInstallationFailsItAndKeepsTheEarlierFiles) {
    ServePackage();
    Faults faults;
    faults.fileSizeLimit = 100000;
    auto lobby = Download(faults);
    ASSERT_TRUE(lobby->WaitForExit(kWatchdogMs)) << "lobby did not end";
    EXPECT_EQ(lobby->ExitCode(), 1) << lobby->Out() << lobby->Err();
    EXPECT_EQ(lobby->LastLine(), "failed install");
    EXPECT_EQ(Read(m_install + "/mahjong/game.bin"), m_old["mahjong/game.bin"]);
    EXPECT_FALSE(fs::exists(m_install + "/mahjong/level.dat"));
    EXPECT_EQ(TemporaryFilesBelow(m_install), std::vector<std::string> {});
    ExpectNothingDamaged();
    ExpectInstalledWhole();
}

TEST_F(InstallFaults, AnUnwritableInstallDirectoryFailsTheInstallationAndKeepsTheEarlierFiles) {
    ServePackage();
    Faults faults;
    MakeUnwritable(m_install, faults);
    auto lobby = Download(faults);
    ASSERT_TRUE(lobby->WaitForExit(kWatchdogMs)) << "lobby did not end";
    QEL_SKIP_IF_FAULT_NOT_SET_UP(*lobby);
    EXPECT_EQ(lobby->ExitCode(), 1) << lobby->Out() << lobby->Err();
    EXPECT_EQ(lobby->LastLine(), "failed install");
    ExpectOldFilesKept();
    EXPECT_EQ(FilesBelow(m_install), (std::vector<std::string> { "mahjong/game.bin", "mahjong/rules.txt" }));
    ExpectNothingDamaged();
}

// Large entries of zeros give the kill a wide window inside the extraction.
TEST_F(InstallFaults, ASigkillMidInstallationDamagesNothingAndTheNextRequestInstallsWhole) {
    m_new = EntriesForAKill({ "mahjong/game.bin", "mahjong/level.dat", "mahjong/maps.pak", "mahjong/sounds.pak" }, "mahjong/");
    ServePackage();
    auto lobby = Download();
    auto halfWritten = [&] { return WritesAFileAside(lobby->Pid(), m_install, 1u << 20); };
    ASSERT_TRUE(WaitUntil(halfWritten, Milliseconds(kWatchdogMs))) << "no entry was seen half written: " << lobby->Out() << lobby->Err();
    lobby->Signal(SIGKILL);
    ASSERT_TRUE(lobby->WaitForExit(kWatchdogMs));
    ASSERT_EQ(lobby->TermSignal(), SIGKILL) << "the installation ended before the kill: " << lobby->Out();
    ExpectNothingDamaged();
    // At most one for each entry in progress.
    EXPECT_LE(TemporaryFilesBelow(m_install).size(), std::min<size_t>(m_new.size(), kFaultInstallThreads));
    ExpectInstalledWhole();
    EXPECT_EQ(TemporaryFilesBelow(m_install), std::vector<std::string> {}) << "the retry left the killed one's file";
}
}  // namespace
