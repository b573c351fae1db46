#include "package/EntryName.h"

#include <cstring>

#include "win32/cp936.h"

namespace qel::package {
namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// A ".." step inside the name, with either separator on either side: everything up to and
// including its first occurrence goes, so what is left names a place below the step.
bool DropThroughParentStep(std::string& name) {
    static constexpr const char* kSteps[] = {"\\..\\", "\\../", "/../", "/..\\"};
    for (const char* step : kSteps) {
        const char* found = qel::MbsStr(name.c_str(), step);
        if (found != nullptr) {
            name.erase(0, static_cast<size_t>(found - name.c_str()) + std::strlen(step));
            return true;
        }
    }
    return false;
}

// Strips one thing that would lead outside the base directory: a drive prefix, a leading
// separator, a ".." step inside the name or a leading "..\" or "../". False when none is left.
bool StripOneEscape(std::string& name) {
    if (name.size() >= 2 && name[1] == ':') {
        name.erase(0, 2);
        return true;
    }
    if (!name.empty() && IsSeparator(name[0])) {
        name.erase(0, 1);
        return true;
    }
    if (DropThroughParentStep(name)) return true;
    if (name.size() >= 3 && name[0] == '.' && name[1] == '.' && IsSeparator(name[2])) {
        name.erase(0, 3);
        return true;
    }
    return false;
}

// A byte below 32: NUL would end the name early, and 1 to 31 are control characters, which a
// Windows file name cannot hold (on a terminal they could also disguise the name).
bool HasControlCharacter(std::string_view name) {
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

// Every character is one that code page 936 defines. A lead byte before a separator, a dot or
// the end is none, and would let the path mapping and this layer split the name differently;
// a character the path mapping replaced would let two names become one file.
bool IsWellFormed(std::string_view name) { return qel::IsCp936Text(name); }
}  // namespace

std::string CleanEntryName(std::string name) {
    while (StripOneEscape(name)) {
    }
    return name;
}

bool IsContainedName(std::string_view name) { return ContainedNameRefusal(name) == nullptr; }

const char* ContainedNameRefusal(std::string_view name) {
    if (HasControlCharacter(name)) return "its name holds a control character";
    if (!IsWellFormed(name)) return "its name holds a character that code page 936 does not define";
    bool namesSomething = false;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); i += (i < name.size() ? qel::CharLengthAt(name, i) : 1)) {
        if (i < name.size() && !IsSeparator(name[i])) continue;
        std::string_view component = name.substr(start, i - start);
        if (component == "..") return "its name climbs out of the install directory with \"..\"";
        if (!component.empty() && component != ".") namesSomething = true;
        start = i + 1;
    }
    return namesSomething ? nullptr : "its name names nothing below the install directory";
}

bool NamesTheBase(std::string_view name) {
    bool hasDot = false;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && !IsSeparator(name[i])) continue;
        std::string_view component = name.substr(start, i - start);
        if (!component.empty() && component != ".") return false;
        hasDot = hasDot || component == ".";
        start = i + 1;
    }
    return hasDot;
}

bool EndsWithSeparator(const std::string& name) {
    const char* last = qel::MbsLastSeparator(name.c_str());
    return last != nullptr && last == name.c_str() + name.size() - 1;
}

size_t DirectoryPartLength(const std::string& name) {
    const char* last = qel::MbsLastSeparator(name.c_str());
    return last == nullptr ? 0 : static_cast<size_t>(last - name.c_str()) + 1;
}

std::vector<size_t> DirectoryPrefixLengths(const std::string& path) {
    std::vector<size_t> lengths;
    bool inComponent = false;
    for (size_t i = 0; i < path.size(); i += qel::CharLengthAt(path, i)) {
        if (IsSeparator(path[i])) {
            if (inComponent) lengths.push_back(i);
            inComponent = false;
        } else {
            inComponent = true;
        }
    }
    if (inComponent) lengths.push_back(path.size());
    return lengths;
}
}  // namespace qel::package
