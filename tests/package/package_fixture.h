// A fresh directory per test holding the package file and the base directory, with helpers
// that build archives, run the installation's extraction loop and look at what was written.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "package/Package.h"
#include "support/zip_builder.h"

// A result in a failed expectation, as its value.
inline void PrintTo(EPackageResult result, std::ostream* out) { *out << "0x" << std::hex << static_cast<int>(result); }

namespace qeltest {
class PackageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Archive(const std::vector<ZipEntry>& entries);
    std::string RawArchive(const std::string& bytes);
    // Opens the package with the base directory set; fails the test when it cannot.
    HPACKAGE Open(const std::string& archive);

    struct Outcome {
        EPackageResult getCode;
        EPackageResult extractCode;
        std::string name;
    };
    // The installation's loop: describe each entry, extract it under its cleaned name.
    std::vector<Outcome> ExtractAll(const std::string& archive);

    std::string Base(const std::string& relative = "") const { return (m_base / relative).string(); }
    // Everything below the test directory that is not the package or below the base.
    std::vector<std::string> Outside() const;
    // Leftover temporary files below the base.
    std::vector<std::string> Leftovers() const;
    static std::string Read(const std::string& path);
    static void Write(const std::string& path, const std::string& bytes);

    std::filesystem::path m_root;
    std::filesystem::path m_base;
    std::filesystem::path m_package;
};
}  // namespace qeltest
