// lobby download against a local server: the result line and exit code of each end, what is
// left in the save and install directories, the progress line and the screenshot.
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"
#include "support/wait.h"
#include "support/zip_builder.h"
#include "win32/base_directory.h"
#include "win32/user_lock_directory.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;

class LobbyDownload : public LobbyTest {
protected:
    std::string GamePackage() {
        std::string path = m_dir / "built.zip";
        EXPECT_TRUE(WriteZip(path, {DirectoryEntry("Mahjong/"), FileEntry("Mahjong/Mahjong.exe", PatternBytes(0, 300000)),
                                    FileEntry("Mahjong/data/tiles.dat", std::string(5000, 't'))}));
        return ReadFileBytes(path);
    }
    static HttpReply NotFound() {
        HttpReply reply = HttpReply::Body("no such package");
        reply.status = 404;
        return reply;
    }
    // Starts a game download whose installation waits: the install directory's lock is held
    // here, by the call the installation takes it with.
    std::unique_ptr<ChildProcess> StartWaitingInTheInstallation(qel::BaseDirectory& games,
                                                                const std::vector<std::string>& options) {
        m_server.Serve("/mahjong.zip", HttpReply::Body(GamePackage()));
        SetInstallPath(m_games);
        // The lock file lies beside the registry file, so the test takes it with lobby's registry.
        const char* registry = std::getenv("QEL_REGISTRY");
        std::string saved = registry ? registry : "";
        setenv("QEL_REGISTRY", m_registry.c_str(), 1);
        EXPECT_TRUE(games.Open(m_games.c_str()) && games.Lock(qel::UserLockDirectory()));
        saved.empty() ? unsetenv("QEL_REGISTRY") : setenv("QEL_REGISTRY", saved.c_str(), 1);
        std::vector<std::string> args{"download", m_server.Url("/mahjong.zip"), "--package", "mahjong.zip", "--save", m_save};
        args.insert(args.end(), options.begin(), options.end());
        // lobby ends in the middle on purpose, the worker's thread not yet joined: under
        // ThreadSanitizer that is no leak to report, as with a kill.
        std::vector<std::string> env = Environment();
        const char* tsan = std::getenv("TSAN_OPTIONS");
        env.push_back(std::string("TSAN_OPTIONS=") + (tsan ? tsan : "") + ":report_thread_leaks=0");
        auto child = std::make_unique<ChildProcess>(Command(args), env, m_dir.path().string());
        EXPECT_TRUE(WaitUntil([&] { return child->ErrSoFar().find("installing") != std::string::npos; }))
            << child->ErrSoFar();
        return child;
    }
    HttpReply Stalled() {
        HttpReply reply = HttpReply::Generated(1 << 20);
        reply.stallAfter = 8192;
        return reply;
    }
};

TEST_F(LobbyDownload, InstallsIntoThePathSetWithReg) {
    m_server.Serve("/mahjong.zip", HttpReply::Body(GamePackage()));
    SetInstallPath(m_games);
    std::string shot = m_dir / "shot.png";
    ChildResult result = RunLobby({"download", m_server.Url("/mahjong.zip"), "--package", "mahjong.zip", "--save", m_save,
                                   "--title", "Mahjong[new]", "--kind", "7", "--screenshot", shot});
    EXPECT_EQ(result.out, "installed\n") << result.err;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(ReadFileBytes(m_games + "/Mahjong/Mahjong.exe"), PatternBytes(0, 300000));
    EXPECT_EQ(ReadFileBytes(m_games + "/Mahjong/data/tiles.dat"), std::string(5000, 't'));
    EXPECT_EQ(Entries(m_save), (std::vector<std::string>{"mahjong.zip"}));
    // The progress line shows the title as the window cuts it.
    EXPECT_NE(result.err.find("Mahjong 0%\n"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("Mahjong 100%\n"), std::string::npos) << result.err;
    // Redrawn as the window paints before the installation, while the message loop waits.
    EXPECT_NE(result.err.find("Mahjong installing\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("[new]"), std::string::npos);
    EXPECT_GT(fs::file_size(shot), 0u);
}

TEST_F(LobbyDownload, FailuresSayWhichStepFailed) {
    m_server.Serve("/missing.zip", NotFound());
    m_server.Serve("/notzip.zip", HttpReply::Generated(50000));
    SetInstallPath(m_games);
    const struct {
        const char* url;
        const char* line;
        std::vector<std::string> saved;
    } cases[] = {
        {"/missing.zip", "failed download\n", {}},
        {"/notzip.zip", "failed install\n", {"notzip.zip"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        std::string package = fs::path(c.url).filename();
        ChildResult result = RunLobby({"download", m_server.Url(c.url), "--package", package, "--save", m_save});
        EXPECT_EQ(result.out, c.line) << result.err;
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(Entries(m_save), c.saved) << "a .DTM was left behind";
        EXPECT_TRUE(Entries(m_games).empty());
    }
    // A URL the module cannot fetch at all fails like a missing one.
    ChildResult ftp = RunLobby({"download", "ftp://127.0.0.1/x.zip", "--package", "x.zip", "--save", m_save});
    EXPECT_EQ(ftp.out, "failed download\n") << ftp.err;
    EXPECT_EQ(ftp.exitCode, 1);
}

TEST_F(LobbyDownload, TimeoutCancelsTheTransfer) {
    m_server.Serve("/stalled.zip", Stalled());
    m_server.Serve("/missing.zip", NotFound());
    std::string shot = m_dir / "timeout.png";
    auto started = std::chrono::steady_clock::now();
    // No --save: the package goes to the directory the command was started in.
    ChildResult result = RunLobby({"download", m_server.Url("/stalled.zip"), "--package", "stalled.zip", "--timeout", "2",
                                   "--screenshot", shot});
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::seconds(2));
    EXPECT_EQ(result.out, "timeout\n") << result.err;
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_FALSE(fs::exists(m_dir / "stalled.zip.DTM"));
    EXPECT_FALSE(fs::exists(m_dir / "stalled.zip"));
    EXPECT_GT(fs::file_size(shot), 0u);
    EXPECT_EQ(m_server.Requests("/stalled.zip"), 1);

    // A failure held on show ends only at the timeout.
    ChildResult held = RunLobby({"download", m_server.Url("/missing.zip"), "--package", "m.zip", "--save", m_save,
                                 "--hold-on-failure", "--timeout", "1.5"});
    EXPECT_EQ(held.out, "timeout\n") << held.err;
    EXPECT_EQ(held.exitCode, 3);
    EXPECT_TRUE(Entries(m_save).empty());
}

// A timeout past 2^32 milliseconds is kept whole: 4294967.5 s once ended the transfer as
// "timeout" after 0.2 s.
TEST_F(LobbyDownload, ALongTimeoutDoesNotWrapRound) {
    m_server.Serve("/stalled.zip", Stalled());
    ChildProcess child(Command({"download", m_server.Url("/stalled.zip"), "--package", "stalled.zip", "--save", m_save,
                                "--timeout", "4294967.5"}),
                       Environment(), m_dir.path().string());
    ASSERT_TRUE(child.Started());
    ASSERT_TRUE(WaitUntil([&] { return fs::exists(m_save + "/stalled.zip.DTM") || child.Ended(); })) << child.ErrSoFar();
    EXPECT_FALSE(WaitUntil([&] { return child.Ended(); }, Milliseconds(1500))) << "lobby ended long before its timeout";
    child.Signal(SIGTERM);
    ChildResult result = child.Wait(20000);
    EXPECT_EQ(result.out, "cancelled\n") << result.err;
    EXPECT_EQ(result.exitCode, 143);
}

TEST_F(LobbyDownload, SignalsCancelTheTransfer) {
    m_server.Serve("/stalled.zip", Stalled());
    const struct {
        int signal;
        int exitCode;
    } cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signal);
        ChildProcess child(Command({"download", m_server.Url("/stalled.zip"), "--package", "stalled.zip", "--save", m_save}),
                           Environment(), m_dir.path().string());
        ASSERT_TRUE(child.Started());
        std::string temporary = m_save + "/stalled.zip.DTM";
        ASSERT_TRUE(WaitUntil([&] { return fs::exists(temporary); })) << child.ErrSoFar();
        child.Signal(c.signal);
        ChildResult result = child.Wait(20000);
        EXPECT_FALSE(result.timedOut);
        EXPECT_EQ(result.out, "cancelled\n") << result.err;
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_TRUE(Entries(m_save).empty()) << "the .DTM was left behind";
    }
}

// While the UI thread waits in the installation it sees neither the timeout's timer nor a
// signal; the host still ends, the grace period after either, with the result line and code.
TEST_F(LobbyDownload, TheTimeoutAndSignalsEndARequestThatWaitsInItsInstallation) {
    {
        qel::BaseDirectory games;
        std::unique_ptr<ChildProcess> child = StartWaitingInTheInstallation(games, {"--timeout", "1"});
        ChildResult result = child->Wait(15000);
        EXPECT_FALSE(result.timedOut) << "lobby waited on in its installation past the timeout";
        EXPECT_EQ(result.out, "timeout\n") << result.err;
        EXPECT_EQ(result.exitCode, 3) << result.err;
    }
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        qel::BaseDirectory games;
        std::unique_ptr<ChildProcess> child = StartWaitingInTheInstallation(games, {});
        child->Signal(signal);
        ChildResult result = child->Wait(15000);
        EXPECT_FALSE(result.timedOut) << "lobby waited on in its installation after the signal";
        EXPECT_EQ(result.out, "cancelled\n") << result.err;
        EXPECT_EQ(result.exitCode, 128 + signal) << result.err;
    }
    EXPECT_TRUE(Entries(m_games).empty()) << "installed under a lock held elsewhere";
}

// "\\" in the save directory is a separator to the module: the host watches the file the
// module wrote, and tells a package that arrived and did not install from a failed download.
TEST_F(LobbyDownload, TheSaveDirectoryIsReadAsTheModuleReadsIt) {
    m_server.Serve("/notzip.zip", HttpReply::Generated(50000));
    SetInstallPath(m_games);
    ChildResult result =
        RunLobby({"download", m_server.Url("/notzip.zip"), "--package", "notzip.zip", "--save", m_save + "\\sub"});
    EXPECT_EQ(result.out, "failed install\n") << result.err;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Entries(m_save), (std::vector<std::string>{"sub"}));
    EXPECT_EQ(Entries(m_save + "/sub"), (std::vector<std::string>{"notzip.zip"}));
}

// The title reaches the terminal with its control characters escaped (here one that would set
// the terminal's own title).
TEST_F(LobbyDownload, TheProgressLineEscapesControlCharacters) {
    m_server.Serve("/missing.zip", NotFound());
    ChildResult result = RunLobby({"download", m_server.Url("/missing.zip"), "--package", "m.zip", "--save", m_save,
                                   "--title", "Go\x1B]0;x\x07!"});
    EXPECT_EQ(result.out, "failed download\n") << result.err;
    EXPECT_NE(result.err.find("Go\\x1b]0;x\\x07! 0%\n"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\x1B'), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find('\x07'), std::string::npos) << result.err;
}

// A lobby update ends the process as the module ends it: exit 0, no result line, and the
// notice among the messages on stderr.
TEST_F(LobbyDownload, AnUpdateEndsWithTheNoticeOnStderrAndNoResultLine) {
    std::string zip = m_dir / "update.zip";
    ASSERT_TRUE(WriteZip(zip, {FileEntry("lobby.bin", "new lobby")}));
    m_server.Serve("/update.zip", HttpReply::Body(ReadFileBytes(zip)));
    SetInstallPath(m_games);
    const char* key = "HKCU\\Software\\qelGame\\UpdataInfo";
    ASSERT_EQ(RunLobby({"reg", "set", key, "szFileName", "update.zip"}).exitCode, 0);
    ASSERT_EQ(RunLobby({"reg", "set", key, "dwUpdataDayTemp", "20261222", "--dword"}).exitCode, 0);
    ChildResult result = RunLobby({"download", m_server.Url("/update.zip"), "--package", "update.zip", "--save",
                                   m_games + "/Download", "--update", "--kind", "5"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("[message box] lobby: "), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileBytes(m_games + "/lobby.bin"), "new lobby");
}

TEST_F(LobbyDownload, RelativeInstallPathIsRefused) {
    m_server.Serve("/game.zip", HttpReply::Generated(10000));
    SetInstallPath("games");
    ChildResult result = RunLobby({"download", m_server.Url("/game.zip"), "--package", "game.zip", "--save", m_save});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_NE(result.err.find("Path"), std::string::npos) << result.err;
    EXPECT_EQ(m_server.Requests("/game.zip"), 0);
}

}  // namespace
}  // namespace qeltest
