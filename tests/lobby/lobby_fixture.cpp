/*
 * Gives tests the paths, environment and command line for running lobby as a child process under a
 * timeout. SetUp must run first, because the path strings are empty until then; it creates the
 * save and install directories but no registry file. SetInstallPath goes through RunLobby, so the
 * setting lands in the registry file that later children read.
 */
#include "lobby/lobby_fixture.h"

#include <algorithm>
#include <filesystem>

namespace qeltest {

void LobbyTest::SetUp() {
    m_registry = m_dir / "registry.reg";
    m_save = m_dir / "save";
    m_games = m_dir / "games";
    std::filesystem::create_directories(m_save);
    std::filesystem::create_directories(m_games);
}

std::vector<std::string> LobbyTest::Environment() const {
    return {"QEL_REGISTRY=" + m_registry, "QEL_DISPLAY=" + m_display, "QEL_HTTP_IDLE_TIMEOUT_MS=20000"};
}

std::vector<std::string> LobbyTest::Command(const std::vector<std::string>& args) const {
    std::vector<std::string> argv{LOBBY_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
}

ChildResult LobbyTest::RunLobby(const std::vector<std::string>& args, int timeoutMs) const {
    ChildResult result = RunChild(Command(args), Environment(), m_dir.path().string(), timeoutMs);
    EXPECT_FALSE(result.timedOut) << "lobby did not end within " << timeoutMs << " ms; stderr:\n" << result.err;
    return result;
}

void LobbyTest::SetInstallPath(const std::string& path) const {
    ChildResult result = RunLobby({"reg", "set", "HKCU\\Software\\qelGame\\GamePlaza", "Path", path});
    ASSERT_EQ(result.exitCode, 0) << result.err;
}

std::vector<std::string> LobbyTest::Entries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code error;
    // With an error_code, a directory that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace qeltest
