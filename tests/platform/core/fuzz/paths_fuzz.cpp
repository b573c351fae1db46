// libFuzzer target: maps arbitrary code page 936 text as a Win32 path and aborts when the
// mapping breaks one of its promises:
//   - the POSIX path has the same components as the Win32 one, separated where the Win32 path
//     is separated (a single-byte '\' or '/'; a double-byte character, whose trail byte may be
//     0x5C, never becomes a separator) and "", "." and ".." exactly where those were;
//   - so a relative path stays relative and climbs above its directory only as far as its own
//     ".." components climb; a drive path stays below the drive's directory in the same way;
//   - text whose characters code page 936 defines comes back byte for byte from the UTF-8;
//   - a drive letter without a setting fails with ERROR_PATH_NOT_FOUND.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "win32/cp936.h"
#include "win32/errors.h"
#include "win32/paths.h"

namespace {
constexpr char kMappedDrive = 'Q';
constexpr char kDriveDirectory[] = "/fuzz/drive-q";
constexpr char kReplacement[] = "\xEF\xBF\xBD";

[[noreturn]] void Fail(const char* what, const std::string& input, const std::string& mapped) {
    std::fprintf(stderr, "path mapping: %s\n  win32: ", what);
    for (unsigned char c : input) std::fprintf(stderr, "%02X ", c);
    std::fprintf(stderr, "\n  posix: ");
    for (unsigned char c : mapped) std::fprintf(stderr, "%02X ", c);
    std::fprintf(stderr, "\n");
    std::abort();
}

void SetUpDrivesOnce() {
    static const bool done = [] {
        for (char letter = 'A'; letter <= 'Z'; ++letter) {
            char name[] = "QEL_DRIVE_X";
            name[sizeof(name) - 2] = letter;
            unsetenv(name);
        }
        qel::SetDriveMapping(kMappedDrive, kDriveDirectory);
        return true;
    }();
    (void)done;
}

// The Win32 path split at its separators, walking whole characters: a lead byte 0x81-0xFE
// takes the next byte with it, whatever that byte is.
std::vector<std::string> Win32Components(const std::string& path, std::string& withSlashes) {
    std::vector<std::string> components(1);
    withSlashes.clear();
    for (size_t i = 0; i < path.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(path[i]);
        if (c >= 0x81 && c <= 0xFE && i + 1 < path.size()) {
            components.back() += path.substr(i, 2);
            withSlashes += path.substr(i, 2);
            ++i;
        } else if (c == '\\' || c == '/') {
            components.emplace_back();
            withSlashes += '/';
        } else {
            components.back() += static_cast<char>(c);
            withSlashes += static_cast<char>(c);
        }
    }
    return components;
}

std::vector<std::string> PosixComponents(const std::string& path) {
    std::vector<std::string> components(1);
    for (char c : path) {
        if (c == '/')
            components.emplace_back();
        else
            components.back() += c;
    }
    return components;
}

bool IsSpecial(const std::string& component) { return component.empty() || component == "." || component == ".."; }

// The lowest level the walk reaches, relative to where it starts.
int LowestLevel(const std::vector<std::string>& components) {
    int level = 0, lowest = 0;
    for (const std::string& component : components) {
        if (component == "..")
            lowest = std::min(lowest, --level);
        else if (component != "." && !component.empty())
            ++level;
    }
    return lowest;
}

// win32 and posix are the parts after the drive or the leading separator.
void ExpectSameShape(const std::string& input, const std::string& win32, const std::string& posix,
                     const std::string& mapped) {
    std::string withSlashes;
    std::vector<std::string> from = Win32Components(win32, withSlashes);
    std::vector<std::string> to = PosixComponents(posix);
    if (from.size() != to.size()) Fail("the separators differ", input, mapped);
    for (size_t i = 0; i < from.size(); ++i)
        if (IsSpecial(from[i]) != IsSpecial(to[i]) || (IsSpecial(from[i]) && from[i] != to[i]))
            Fail("a component changed its kind", input, mapped);
    if (LowestLevel(to) < LowestLevel(from)) Fail("the path climbs higher than its \"..\" components", input, mapped);
    if (posix.find(kReplacement) != std::string::npos) return;
    std::string back;
    if (!qel::Utf8ToCp936(posix, back)) Fail("the mapped text does not convert back", input, mapped);
    if (back != withSlashes) Fail("the characters changed their bytes", input, mapped);
}

bool IsDrivePath(const std::string& path) {
    return path.size() >= 2 && path[1] == ':' &&
           ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

void CheckDrivePath(const std::string& input, const std::string& mapped, bool ok) {
    bool known = (input[0] & ~0x20) == kMappedDrive;
    if (!known) {
        if (ok || GetLastError() != ERROR_PATH_NOT_FOUND) Fail("an unmapped drive did not fail", input, mapped);
        return;
    }
    if (!ok) Fail("a mapped drive failed", input, mapped);
    std::string prefix = std::string(kDriveDirectory) + "/";
    if (mapped.compare(0, prefix.size(), prefix) != 0) Fail("left the drive's directory", input, mapped);
    std::string rest = input.substr(2);
    std::string posixRest = mapped.substr(prefix.size());
    // "Q:a" and "Q:\a" both name a below the drive's directory.
    if (!rest.empty() && (rest[0] == '\\' || rest[0] == '/')) rest.erase(0, 1);
    ExpectSameShape(input, rest, posixRest, mapped);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUpDrivesOnce();
    std::string input(reinterpret_cast<const char*>(data), size);
    input.resize(input.find('\0') == std::string::npos ? input.size() : input.find('\0'));

    std::string mapped;
    SetLastError(0);
    bool ok = qel::MapPath(input.c_str(), mapped);
    if (input.empty()) {
        if (ok) Fail("an empty path mapped", input, mapped);
        return 0;
    }
    if (IsDrivePath(input)) {
        CheckDrivePath(input, mapped, ok);
        return 0;
    }
    if (!ok) Fail("a path without a drive failed", input, mapped);
    bool absolute = input[0] == '\\' || input[0] == '/';
    if (absolute != (mapped[0] == '/')) Fail("relative became absolute or the other way", input, mapped);
    ExpectSameShape(input, absolute ? input.substr(1) : input, absolute ? mapped.substr(1) : mapped, mapped);
    return 0;
}
