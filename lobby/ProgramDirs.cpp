/*
 * Locates the module and the skin by trying the installed layout and then the build layout
 * relative to the executable, and resolves user paths against the starting directory. That
 * directory is recorded on the first StartDirectory call, so this call must come before any change
 * of directory.
 */
#include "lobby/ProgramDirs.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace lobby {
namespace fs = std::filesystem;

namespace {
// The soname: the one name of the module that its runtime package carries.
constexpr const char* kModuleName = LOBBY_MODULE_FILE;

// Returns the first candidate directory that holds the file named by inside; a lookup error counts
// as not found. From /usr/bin, a relative "../lib" is folded to /usr/lib.
std::string FirstExisting(const char* const* relatives, size_t count, const char* inside) {
    fs::path program = ProgramDirectory();
    for (size_t i = 0; i < count; ++i) {
        fs::path candidate = (program / relatives[i]).lexically_normal();
        std::error_code error;
        if (fs::exists(candidate / inside, error)) return candidate.string();
    }
    return std::string();
}
}  // namespace

std::string ProgramDirectory() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    // Without a readable link the current directory stands in for the program's.
    return error ? std::string(".") : program.parent_path().string();
}

std::string ModulePath() {
    const char* const relatives[] = {LOBBY_INSTALLED_LIBDIR, LOBBY_BUILD_LIBDIR};
    std::string dir = FirstExisting(relatives, 2, kModuleName);
    return dir.empty() ? dir : (fs::path(dir) / kModuleName).string();
}

std::string SkinDirectory() {
    const char* const relatives[] = {LOBBY_INSTALLED_SKINDIR, LOBBY_BUILD_SKINDIR};
    return FirstExisting(relatives, 2, "img/DefaultSkins.ini");
}

const std::string& StartDirectory() {
    // The static is initialised once, so later calls return the same directory even after a chdir.
    static const std::string start = [] {
        std::error_code error;
        fs::path current = fs::current_path(error);
        return error ? std::string("/") : current.string();
    }();
    return start;
}

std::string AbsolutePath(const std::string& path) {
    fs::path given(path);
    // An absolute path returns here without recording the starting directory.
    if (given.is_absolute()) return given.lexically_normal().string();
    return (fs::path(StartDirectory()) / given).lexically_normal().string();
}

}  // namespace lobby
