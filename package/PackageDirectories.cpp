#include "package/PackageObject.h"

namespace qel::package {
bool OpenPackageBase(CPackage& package) {
    std::lock_guard<std::mutex> lock(package.m_BaseDirMutex);
    return package.m_BaseDir.IsOpen() || package.m_BaseDir.Open(package.m_strBaseDir.c_str());
}

// Every directory is reached from the base's descriptor, never through a link.
bool CreatePackageDirectories(CPackage& package, const std::string& path) {
    return OpenPackageBase(package) && package.m_BaseDir.MakeDirectories(path.c_str());
}
}  // namespace qel::package
