// The registry in memory: a tree of keys, each with its values, as read from the registry file
// and written back. Names compare case-insensitively (ASCII letters) and keep the case they
// were first given; keys and values are kept in the order of their folded names, which is the
// order the file is written in. Text values hold their UTF-16LE bytes, as on Win32.
// A tree has one owner and no lock of its own.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "win32/registry_files.h"

namespace qel {
// A name as it is compared: ASCII letters folded to upper case.
std::string FoldRegistryName(std::string_view name);

class RegistryKey {
public:
    explicit RegistryKey(std::string name = {}) : m_name(std::move(name)) {}
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;

    const std::string& name() const { return m_name; }

    RegistryKey* FindSubkey(std::string_view name) const;
    // The subkey, made when missing; *created says which.
    RegistryKey& CreateSubkey(std::string_view name, bool* created = nullptr);
    // Removes a subkey with everything below it; false when there was none.
    bool RemoveSubkey(std::string_view name);
    bool HasSubkeys() const { return !m_subkeys.empty(); }

    // The key at path below this one (each part one key name); null when any is missing.
    RegistryKey* FindPath(const std::vector<std::string>& path);
    RegistryKey& CreatePath(const std::vector<std::string>& path, bool* created = nullptr);

    const RegistryValue* FindValue(std::string_view name) const;
    // Sets a value, keeping the case of an existing name; false when nothing changed.
    bool SetValue(std::string_view name, DWORD type, std::vector<BYTE> data);
    bool RemoveValue(std::string_view name);

    template <typename Visit>
    void ForEachSubkey(Visit visit) const {
        for (const auto& [folded, key] : m_subkeys) visit(*key);
    }
    template <typename Visit>
    void ForEachValue(Visit visit) const {
        for (const auto& [folded, value] : m_values) visit(value);
    }

    // Same names (case included), same values and same subkeys, all the way down.
    bool SameAs(const RegistryKey& other) const;

private:
    std::string m_name;
    std::map<std::string, RegistryValue> m_values;
    std::map<std::string, std::unique_ptr<RegistryKey>> m_subkeys;
};

// Win32's limits, which also keep the tree shallow enough to walk by recursion.
inline constexpr size_t kMaxRegistryDepth = 512;
inline constexpr size_t kMaxKeyNameLength = 255;
inline constexpr size_t kMaxValueNameLength = 16383;

// Why a key path (key names below the root) or a value name cannot be held; null when it can.
// Names hold no control character and keep to the limits above, counted in characters.
const char* RegistryPathFault(const std::vector<std::string>& names);
const char* RegistryValueNameFault(std::string_view name);

// Splits a key path at '\' into key names. A trailing '\' is allowed; an empty name inside
// (a leading '\' or "a\\b") is not: false.
bool SplitRegistryPath(std::string_view path, std::vector<std::string>& names);
}  // namespace qel
