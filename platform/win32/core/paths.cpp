/*
 * Turns Win32 paths in code page 936 into POSIX paths in UTF-8, and keeps the current directory
 * calls in step with that. A drive letter stands for a directory, taken from the mappings set at
 * run time or else from the environment. MapPath does the conversion and SetCurrentDirectoryA goes
 * through it; the way back, in CurrentDirectory, gives the POSIX path without a drive letter. The
 * mapping table is shared between threads and is touched only under g_driveMutex.
 */
#include "win32/paths.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "win32/cp936.h"
#include "win32/errors.h"

namespace {
std::mutex g_driveMutex;
std::map<char, std::string> g_driveMappings;

bool LookUpDrive(char letter, std::string& directory) {
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    {
        std::lock_guard<std::mutex> lock(g_driveMutex);
        auto it = g_driveMappings.find(letter);
        if (it != g_driveMappings.end()) {
            directory = it->second;
            return true;
        }
    }
    char name[] = "QEL_DRIVE_X";
    // The array holds 11 characters and a terminator, so index 12 - 2 = 10 is the final 'X', which
    // the upper-case letter replaces.
    name[sizeof(name) - 2] = letter;
    const char* fromEnvironment = std::getenv(name);
    if (fromEnvironment == nullptr || *fromEnvironment == 0) return false;
    directory = fromEnvironment;
    return true;
}

// '\' to '/', leaving trail bytes of double-byte characters alone.
std::string WithForwardSlashes(std::string_view path) {
    std::string out;
    for (size_t i = 0; i < path.size();) {
        // A trail byte in code page 936 can have the value of '\', so the text is walked by whole
        // characters; replacing bytes blindly would damage names.
        size_t length = qel::CharLengthAt(path, i);
        if (length == 1 && path[i] == '\\') out += '/';
        else out.append(path.substr(i, length));
        i += length;
    }
    return out;
}
}  // namespace

namespace qel {
bool MapPath(const char* win32Path, std::string& posixPath) {
    if (win32Path == nullptr || *win32Path == 0) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    std::string path = WithForwardSlashes(win32Path);
    if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]))) {
        std::string directory;
        if (!LookUpDrive(path[0], directory)) {
            SetLastError(ERROR_PATH_NOT_FOUND);
            return false;
        }
        std::string rest = path.substr(2);
        // With C mapped to "/srv/c/", "C:\a.txt" becomes "/srv/c/a.txt" and "C:" becomes
        // "/srv/c/". "C:a.txt" also starts at the mapped directory. A mapping of "/" shrinks to
        // nothing, and the slash of rest restores it.
        if (!rest.empty() && rest[0] != '/') rest.insert(0, "/");
        while (!directory.empty() && directory.back() == '/') directory.pop_back();
        // The mapping setting is already a POSIX (UTF-8) path; only the rest is converted.
        posixPath = directory + (rest.empty() ? std::string("/") : Cp936ToUtf8(rest));
        return true;
    }
    posixPath = Cp936ToUtf8(path);
    return true;
}

void SetDriveMapping(char driveLetter, const char* posixDirectory) {
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(driveLetter)));
    std::lock_guard<std::mutex> lock(g_driveMutex);
    // Null removes the run-time mapping, after which the environment variable counts again.
    if (posixDirectory == nullptr)
        g_driveMappings.erase(letter);
    else
        g_driveMappings[letter] = posixDirectory;
}

std::string CurrentDirectory() {
    char buffer[4096];
    if (getcwd(buffer, sizeof(buffer)) == nullptr) return std::string();
    std::string cp936;
    if (!Utf8ToCp936(buffer, cp936)) return std::string();
    return cp936;
}
}  // namespace qel

DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
    std::string current = qel::CurrentDirectory();
    if (current.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    }
    // Like Win32: with a buffer too small, the result is the size needed, terminator included.
    if (lpBuffer == nullptr || nBufferLength <= current.size()) return static_cast<DWORD>(current.size() + 1);
    std::memcpy(lpBuffer, current.c_str(), current.size() + 1);
    return static_cast<DWORD>(current.size());
}

BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName) {
    std::string path;
    if (!qel::MapPath(lpPathName, path)) return FALSE;
    if (chdir(path.c_str()) != 0) return qel::FailWithErrno(errno);
    return TRUE;
}
