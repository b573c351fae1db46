// A fixture for the host program: a temporary directory with a registry file of its own
// (QEL_REGISTRY for every child), a save directory and an install directory, a local HTTP
// server, and lobby run as a child with a watchdog.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/child_process.h"
#include "support/temp_dir.h"
#include "support/http_server.h"

namespace qeltest {

class LobbyTest : public ::testing::Test {
protected:
    void SetUp() override;

    // The child's environment: the fixture's registry file, the display m_display names.
    std::vector<std::string> Environment() const;
    ChildResult RunLobby(const std::vector<std::string>& args, int timeoutMs = 60000) const;
    std::vector<std::string> Command(const std::vector<std::string>& args) const;
    // Sets HKCU\Software\qelGame\GamePlaza\Path with `lobby reg set`.
    void SetInstallPath(const std::string& path) const;
    // Names of the entries of a directory, sorted.
    static std::vector<std::string> Entries(const std::string& dir);

    TempDir m_dir;
    std::string m_registry;
    std::string m_save;
    std::string m_games;
    HttpServer m_server;
    std::string m_display{"headless"};
};

}  // namespace qeltest
