// lobby demo, as the README's first command runs it: both sample packages installed and
// listed, the third request dropped, the mid-transfer screenshot in the starting directory, and
// no sandbox left behind unless kept.
#include <filesystem>

#include <gtest/gtest.h>

#include "lobby/lobby_fixture.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;

class LobbyDemo : public LobbyTest {
protected:
    ChildResult RunDemo(const std::vector<std::string>& args) {
        fs::create_directories(m_dir / "tmp");
        std::vector<std::string> env = Environment();
        env.push_back("TMPDIR=" + (m_dir / "tmp"));
        ChildResult result = RunChild(Command(args), env, m_dir.path().string(), 60000);
        EXPECT_FALSE(result.timedOut) << result.err;
        return result;
    }
};

TEST_F(LobbyDemo, InstallsBothPackagesAndSavesTheWindow) {
    ChildResult result = RunDemo({"demo"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("request Go.zip (kind 103): dropped, both slots are busy"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("kind 101: installed"), std::string::npos);
    EXPECT_NE(result.err.find("kind 102: installed"), std::string::npos);
    for (const char* file : {"Mahjong/Mahjong.exe", "Mahjong/data/tiles.dat", "Chess/Chess.exe", "Chess/data/pieces.png"})
        EXPECT_NE(result.out.find(file), std::string::npos) << file << " not listed:\n" << result.out;
    EXPECT_EQ(result.out.find("Go/"), std::string::npos) << "the dropped package was installed";
    ASSERT_TRUE(fs::exists(m_dir / "lobby-demo.png"));
    EXPECT_GT(fs::file_size(m_dir / "lobby-demo.png"), 1000u);
    EXPECT_TRUE(Entries(m_dir / "tmp").empty()) << "the sandbox was left behind";
    // The demo's registry is its own: the fixture's file was never written.
    EXPECT_FALSE(fs::exists(m_registry));
}

TEST_F(LobbyDemo, KeepKeepsTheSandbox) {
    ChildResult result = RunDemo({"demo", "--keep"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    std::string marker = "sandbox kept: ";
    size_t at = result.out.find(marker);
    ASSERT_NE(at, std::string::npos) << result.out;
    std::string sandbox = result.out.substr(at + marker.size());
    sandbox = sandbox.substr(0, sandbox.find('\n'));
    EXPECT_TRUE(fs::exists(sandbox + "/games/Chess/Chess.exe"));
    EXPECT_TRUE(fs::exists(sandbox + "/registry.reg"));
    EXPECT_EQ(fs::path(sandbox).parent_path(), fs::path(m_dir / "tmp"));
}

}  // namespace
}  // namespace qeltest
