#include "package/EntryName.h"

#include <cstring>

#include "win32/cp936.h"

namespace qel::package {
namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

// Rules 4 to 7: everything up to and including the first occurrence of a ".." step goes.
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

// Applies the first rule that matches; false when none does.
bool ApplyOneRule(std::string& name) {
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

// Every lead byte is followed by a trail byte: a lead byte before a separator, a dot or the
// end would let the path mapping and this layer split the name differently.
bool IsWellFormed(std::string_view name) {
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == 0) return false;
        if (!IsDBCSLeadByte(c)) continue;
        if (i + 1 >= name.size() || !IsTrailByte(static_cast<unsigned char>(name[i + 1]))) return false;
        ++i;
    }
    return true;
}
}  // namespace

std::string CleanEntryName(std::string name) {
    while (ApplyOneRule(name)) {
    }
    return name;
}

bool IsContainedName(std::string_view name) {
    if (!IsWellFormed(name)) return false;
    bool namesSomething = false;
    size_t start = 0;
    for (size_t i = 0; i <= name.size(); i += (i < name.size() ? qel::CharLengthAt(name, i) : 1)) {
        if (i < name.size() && !IsSeparator(name[i])) continue;
        std::string_view component = name.substr(start, i - start);
        if (component == "..") return false;
        if (!component.empty() && component != ".") namesSomething = true;
        start = i + 1;
    }
    return namesSomething;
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
