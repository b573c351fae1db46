/*
 * Holds the registry's keys and values in memory and checks the names that go into them. Both maps
 * are keyed by the folded name while the key or value itself keeps its spelling, so every lookup
 * folds first and the path methods simply walk one name at a time. SplitRegistryPath makes the
 * name lists those methods take. The methods that create keys or set values do not check the
 * limits themselves: RegistryPathFault and RegistryValueNameFault have to be asked separately.
 */
#include "registry_tree.h"

namespace qel {
std::string FoldRegistryName(std::string_view name) {
    std::string folded(name);
    // Bytes outside a to z pass unchanged, so UTF-8 sequences stay whole and "é" and "É" are
    // different names.
    for (char& c : folded)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return folded;
}

RegistryKey* RegistryKey::FindSubkey(std::string_view name) const {
    auto found = m_subkeys.find(FoldRegistryName(name));
    return found == m_subkeys.end() ? nullptr : found->second.get();
}

RegistryKey& RegistryKey::CreateSubkey(std::string_view name, bool* created) {
    // A new slot starts as a null pointer and is filled on the next line. An existing key is left
    // alone: creating "RUN" after "Run" returns "Run" with *created false.
    auto [slot, inserted] = m_subkeys.try_emplace(FoldRegistryName(name));
    if (inserted) slot->second = std::make_unique<RegistryKey>(std::string(name));
    if (created) *created = inserted;
    return *slot->second;
}

bool RegistryKey::RemoveSubkey(std::string_view name) { return m_subkeys.erase(FoldRegistryName(name)) != 0; }

RegistryKey* RegistryKey::FindPath(const std::vector<std::string>& path) {
    // An empty path gives this key itself.
    RegistryKey* key = this;
    for (const std::string& name : path) {
        key = key->FindSubkey(name);
        if (!key) return nullptr;
    }
    return key;
}

RegistryKey& RegistryKey::CreatePath(const std::vector<std::string>& path, bool* created) {
    RegistryKey* key = this;
    bool any = false;
    for (const std::string& name : path) {
        bool made = false;
        key = &key->CreateSubkey(name, &made);
        // True when at least one key on the way was missing, not only the last one.
        any = any || made;
    }
    if (created) *created = any;
    return *key;
}

const RegistryValue* RegistryKey::FindValue(std::string_view name) const {
    auto found = m_values.find(FoldRegistryName(name));
    return found == m_values.end() ? nullptr : &found->second;
}

bool RegistryKey::SetValue(std::string_view name, DWORD type, std::vector<BYTE> data) {
    auto [slot, inserted] = m_values.try_emplace(FoldRegistryName(name));
    RegistryValue& value = slot->second;
    if (inserted) value.name = std::string(name);
    // inserted has to be tested as well: a value just made could already equal an empty one being
    // set, and would be reported as no change.
    if (!inserted && value.type == type && value.data == data) return false;
    value.type = type;
    value.data = std::move(data);
    return true;
}

bool RegistryKey::RemoveValue(std::string_view name) { return m_values.erase(FoldRegistryName(name)) != 0; }

bool RegistryKey::SameAs(const RegistryKey& other) const {
    // Equal sizes are checked first because the loops below advance both iterators but test only
    // their own end.
    if (m_name != other.m_name || m_values.size() != other.m_values.size() ||
        m_subkeys.size() != other.m_subkeys.size())
        return false;
    for (auto mine = m_values.begin(), theirs = other.m_values.begin(); mine != m_values.end(); ++mine, ++theirs)
        if (mine->first != theirs->first || !(mine->second == theirs->second)) return false;
    for (auto mine = m_subkeys.begin(), theirs = other.m_subkeys.begin(); mine != m_subkeys.end(); ++mine, ++theirs)
        if (mine->first != theirs->first || !mine->second->SameAs(*theirs->second)) return false;
    return true;
}

namespace {
bool HasControlCharacter(std::string_view name) {
    // The cast matters where char is signed: the bytes of a multi-byte UTF-8 character would be
    // negative there and count as control characters.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return true;
    return false;
}

size_t CharacterCount(std::string_view utf8) {
    // Counts the bytes that are not UTF-8 continuation bytes: "é" is C3 A9 and counts once.
    size_t count = 0;
    for (char c : utf8)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}
}  // namespace

const char* RegistryPathFault(const std::vector<std::string>& names) {
    // A depth of 512 passes and 513 does not. The messages spell the limits out, so they must
    // change together with the constants.
    if (names.size() > kMaxRegistryDepth) return "keys nest at most 512 deep";
    for (const std::string& name : names) {
        if (HasControlCharacter(name)) return "a key name with a control character";
        if (CharacterCount(name) > kMaxKeyNameLength) return "a key name longer than 255 characters";
    }
    return nullptr;
}

const char* RegistryValueNameFault(std::string_view name) {
    if (HasControlCharacter(name)) return "a value name with a control character";
    if (CharacterCount(name) > kMaxValueNameLength) return "a value name longer than 16383 characters";
    return nullptr;
}

bool SplitRegistryPath(std::string_view path, std::vector<std::string>& names) {
    names.clear();
    // Only one trailing '\' is dropped: "A\B\" gives A and B, and a lone "\" gives no names, the
    // root. A second one leaves an empty last name, which fails below.
    if (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    if (path.empty()) return true;
    while (true) {
        size_t separator = path.find('\\');
        std::string_view name = path.substr(0, separator);
        if (name.empty()) return false;
        names.emplace_back(name);
        if (separator == std::string_view::npos) return true;
        path.remove_prefix(separator + 1);
    }
}
}  // namespace qel
