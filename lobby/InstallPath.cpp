/*
 * Reads, checks and writes the registry value that holds the install directory. The check throws
 * UsageError for a relative path and runtime_error for an unreadable registry file, while the
 * setter stores what it is given without checking that it is absolute.
 */
#include "lobby/InstallPath.h"

#include <cctype>
#include <stdexcept>

#include "lobby/Usage.h"
#include "shared/RegistryKeyNames.h"
#include "win32/cp936.h"
#include "win32/registry.h"
#include "win32/registry_files.h"

namespace lobby {

namespace {
// A drive letter needs a separator after its colon: "C:\Games" passes, while "C:Games" is relative
// and "C:" is too short.
bool IsAbsolute(const std::string& path) {
    if (!path.empty() && (path[0] == '/' || path[0] == '\\')) return true;
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
           (path[2] == '\\' || path[2] == '/');
}
}  // namespace

void CheckInstallPathAbsolute() {
    // An unreadable file is reported first, so that it is not mistaken for a value that is not
    // set.
    qel::RegistryStatus readable = qel::CheckRegistryFile();
    if (!readable) throw std::runtime_error(readable.message);
    qel::RegistryValue value;
    if (!qel::ReadRegistryValue(kGamePlazaKey, kInstallPathValue, value)) return;
    // A missing, non-text or empty value is left alone; only text can be a relative path.
    if (value.type != REG_SZ && value.type != REG_EXPAND_SZ) return;
    std::string path = qel::RegistryValueText(value);
    if (!path.empty() && !IsAbsolute(path))
        throw UsageError("the registry's HKCU\\" + std::string(kGamePlazaKey) + " " + kInstallPathValue + " \"" +
                         path + "\" is relative; the module would resolve it against the skin's directory: set an absolute one");
}

void SetInstallPath(const std::string& utf8Directory) {
    std::string path;
    if (!qel::Utf8ToCp936(utf8Directory, path)) throw std::runtime_error("code page 936 cannot hold " + utf8Directory);
    HKEY key = nullptr;
    LSTATUS status =
        RegCreateKeyExA(HKEY_CURRENT_USER, kGamePlazaKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
        // The size counts the terminating null, which belongs to REG_SZ data.
        status = RegSetValueExA(key, kInstallPathValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                                static_cast<DWORD>(path.size() + 1));
        RegCloseKey(key);
    }
    if (status != ERROR_SUCCESS) throw std::runtime_error("cannot set the install directory in the registry");
}

}  // namespace lobby
