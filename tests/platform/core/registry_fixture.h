// A registry file of the test's own: QEL_REGISTRY names "registry.reg" in a fresh temporary
// directory while the test runs.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override { setenv("QEL_REGISTRY", m_registry.c_str(), 1); }
    void TearDown() override { unsetenv("QEL_REGISTRY"); }

    // Points QEL_REGISTRY at a fresh file of its own.
    void UseFreshRegistry(const std::string& name) {
        m_registry = m_dir / name;
        setenv("QEL_REGISTRY", m_registry.c_str(), 1);
    }
    bool Exists(const std::string& path) const { return std::filesystem::exists(path); }

    qeltest::TempDir m_dir;
    std::string m_registry { m_dir / "registry.reg" };
};

inline std::string FixturePath(const std::string& name) {
    return std::string(QEL_TEST_SOURCE_DIR) + "/tests/platform/core/registry_fixtures/" + name;
}
