// A fresh directory under the system's temporary directory for one test, removed with
// everything in it when the test ends (read-only files included).
#pragma once

#include <filesystem>
#include <string>

namespace qeltest {
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // A path below the directory, as text.
    std::string operator/(const std::string& relative) const { return (m_path / relative).string(); }

private:
    std::filesystem::path m_path;
};

// Writes bytes to a file, replacing it; reads a whole file.
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
}  // namespace qeltest
