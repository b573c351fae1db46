#include "package/EntryName.h"
#include "package/PackageObject.h"
#include "win32/files.h"

namespace qel::package {
namespace {
void CreateIfMissing(const std::string& directory) {
    if (GetFileAttributesA(directory.c_str()) == INVALID_FILE_ATTRIBUTES) CreateDirectoryA(directory.c_str(), nullptr);
}
}  // namespace

// Failures are left to show up when the target is created. The directory part of the last
// file entry is remembered, so that the many files of one directory do not look it up again.
void CreatePackageDirectories(CPackage& package, const std::string& path) {
    if (!path.empty() && path == package.m_strLastDirectory) return;
    CreateIfMissing(package.m_strBaseDir);
    for (size_t length : DirectoryPrefixLengths(path)) CreateIfMissing(package.m_strBaseDir + path.substr(0, length));
    package.m_strLastDirectory = path;
}
}  // namespace qel::package
