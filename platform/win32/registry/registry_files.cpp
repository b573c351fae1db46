// The registry's file operations for the host's tools.
#include "win32/registry_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "reg_format.h"
#include "registry_disk.h"
#include "registry_store.h"
#include "utf16.h"
#include "win32/errors.h"
#include "win32/registry.h"

namespace qel {
namespace {
RegistryStatus Status(DWORD error, std::string message = {}) { return RegistryStatus{error, std::move(message)}; }

// A key path as the tools take it: below HKEY_CURRENT_USER, with or without the root's name.
bool ToolKeyPath(const std::string& text, std::vector<std::string>& names) {
    std::string_view path = text;
    // Only the path's prefix is folded before the comparison, so a root name listed here matches
    // only if it is itself in upper case.
    for (std::string_view root : {kRegistryRootName, std::string_view("HKCU")}) {
        // The root's name must end at the end of the path or at a '\': "hkcu\Soft" drops the root,
        // while "HKCUx\Soft" keeps "HKCUx" as its first key name.
        bool named = path.size() >= root.size() && FoldRegistryName(path.substr(0, root.size())) == root &&
                     (path.size() == root.size() || path[root.size()] == '\\');
        if (named) {
            // One more than the name's length takes the '\' along. For a bare "HKCU" that would be
            // 5 of 4 characters, so std::min stops at the end and leaves an empty path, which is
            // the root key itself.
            path.remove_prefix(std::min(path.size(), root.size() + 1));
            break;
        }
    }
    return SplitRegistryPath(path, names);
}

std::string FullPath(const std::vector<std::string>& names) {
    std::string path(kRegistryRootName);
    for (const std::string& name : names) path += "\\" + name;
    return path;
}

// Finds the key at keyPath in a freshly read registry; storedNames gets its names' stored case.
RegistryStatus FindKey(const std::string& keyPath, RegistryKey& root, const RegistryKey*& key,
                       std::vector<std::string>& storedNames) {
    std::vector<std::string> names;
    if (!ToolKeyPath(keyPath, names))
        return Status(ERROR_BAD_PATHNAME, "\"" + keyPath + "\": a key path with an empty key name");
    std::string message;
    if (DWORD error = LoadRegistry(root, message); error != ERROR_SUCCESS) return Status(error, message);
    // key points into root's tree, so the caller must keep root alive for as long as it uses key.
    // With no names the loop is skipped and the root is the result, even when there is no registry
    // file yet.
    key = &root;
    storedNames.clear();
    for (const std::string& name : names) {
        key = key->FindSubkey(name);
        if (!key) return Status(ERROR_FILE_NOT_FOUND, "no key " + FullPath(names));
        storedNames.push_back(key->name());
    }
    return Status(ERROR_SUCCESS);
}

// The text of UTF-16LE data up to its first terminator.
std::string TextUpToTerminator(const std::vector<BYTE>& data, size_t& from) {
    // Steps by whole 16-bit units, so a zero byte that is half of a character does not end the
    // text: 41 00 00 00 stops at 2, not at 1. from must not lie beyond data.size(). Without a
    // terminator the text runs to the last whole unit.
    size_t end = from;
    while (end + 1 < data.size() && (data[end] != 0 || data[end + 1] != 0)) end += 2;
    std::string text = Utf16LeToUtf8(data.data() + from, end - from);
    // Steps over the terminator. When there was none this lands past the end of data, so a caller
    // that goes on must test from against the size first, as MultiStringText does.
    from = end + 2;
    return text;
}

std::string MultiStringText(const std::vector<BYTE>& data) {
    std::vector<std::string> strings;
    // The bytes of "a", "b" and the closing empty string (61 00 00 00 62 00 00 00 00 00) move from
    // through 0, 4, 8 and 10, giving three strings. The empty ones at the end are then dropped,
    // leaving "a\nb"; an empty string in the middle stays as a blank line.
    for (size_t from = 0; from + 1 < data.size();) strings.push_back(TextUpToTerminator(data, from));
    while (!strings.empty() && strings.back().empty()) strings.pop_back();
    std::string text;
    for (size_t i = 0; i < strings.size(); ++i) text += (i == 0 ? "" : "\n") + strings[i];
    return text;
}

uint64_t LittleEndian(const std::vector<BYTE>& data) {
    uint64_t number = 0;
    // Goes from the last byte, the highest, down to the first: 2A 01 00 00 gives 0x12A, 298. More
    // than eight bytes would push the high ones out, so callers check the size first.
    for (size_t i = data.size(); i-- > 0;) number = (number << 8) | data[i];
    return number;
}

std::string HexBytes(const std::vector<BYTE>& data) {
    std::string text;
    for (BYTE byte : data) {
        char hex[4];
        std::snprintf(hex, sizeof(hex), "%02x", byte);
        text += (text.empty() ? "" : " ") + std::string(hex);
    }
    return text;
}
}  // namespace

RegistryStatus CheckRegistryFile() {
    RegistryKey root;
    std::string message;
    // The tree is read only to be parsed and is dropped on return. A missing or empty file passes,
    // since it loads as an empty registry.
    DWORD error = LoadRegistry(root, message);
    return Status(error, message);
}

RegistryStatus CheckRegistryChange() {
    std::string message;
    // changed stays false, so no registry file is written. The steps before that do run: the
    // missing parent directories are made, the lock is taken (creating its file if needed) and the
    // registry is read.
    DWORD error = ChangeRegistry([](RegistryKey&, bool&) -> DWORD { return ERROR_SUCCESS; }, message);
    return Status(error, message);
}

RegistryStatus ImportRegistryText(std::string_view regText, const std::string& sourceName) {
    std::string faultMessage;
    std::string message;
    // ChangeRegistry leaves message alone when the callback itself fails, so the callback puts its
    // text in faultMessage, which then wins over message below.
    DWORD error = ChangeRegistry(
        [&](RegistryKey& root, bool& changed) -> DWORD {
            RegFormatFault fault;
            if (!ApplyRegFile(regText, root, fault)) {
                faultMessage = sourceName + ":" + std::to_string(fault.line) + ": " + fault.what;
                // An error here makes ChangeRegistry drop the tree, so the entries applied before
                // the faulty line never reach the disk.
                return ERROR_BADDB;
            }
            // Set without comparing trees: an import that alters nothing still rewrites the file.
            changed = true;
            return ERROR_SUCCESS;
        },
        message);
    return Status(error, faultMessage.empty() ? message : faultMessage);
}

RegistryStatus ImportRegistryFile(const std::string& regFile) {
    std::string bytes;
    std::string message;
    // Read before ChangeRegistry takes the lock, so an unreadable import file leaves the registry
    // and its lock untouched.
    if (DWORD error = ReadWholeFile(regFile, bytes, message); error != ERROR_SUCCESS) return Status(error, message);
    return ImportRegistryText(bytes, regFile);
}

RegistryStatus ExportRegistryText(std::string& regText, const std::string& keyPath) {
    RegistryKey root;
    const RegistryKey* key = nullptr;
    std::vector<std::string> names;
    RegistryStatus status = FindKey(keyPath, root, key, names);
    // names holds the stored case, so the export does not depend on how keyPath was typed. On
    // failure regText is left as it was.
    if (status) regText = FormatRegFile(*key, names);
    return status;
}

RegistryStatus ExportRegistryFile(const std::string& regFile, const std::string& keyPath) {
    std::string text;
    // The whole text is built before regFile is looked at, so a missing key or a broken registry
    // leaves an earlier export in place.
    RegistryStatus status = ExportRegistryText(text, keyPath);
    if (!status) return status;
    std::string message;
    // Each call runs before its message is taken: arguments have no order of evaluation.
    if (WrittenInPlace(regFile)) {
        DWORD error = WriteIntoFile(regFile, text, message);
        return Status(error, message);
    }
    std::string target;
    if (DWORD error = ReplacementTarget(regFile, target, message); error != ERROR_SUCCESS) return Status(error, message);
    if (DWORD error = CheckReplaceable(target, message); error != ERROR_SUCCESS) return Status(error, message);
    // A name of its own beside the target, made fresh, so that no file of the user's is touched.
    std::string tempPath = target + ".XXXXXX";
    // mkostemp writes the name it chose over the X's in tempPath, which is why the buffer is
    // passed and why tempPath names the real file from here on.
    int fd = mkostemp(tempPath.data(), O_CLOEXEC);
    if (fd < 0) {
        DWORD error = FailWithMessage(errno, tempPath, message);
        return Status(error, message);
    }
    // Takes over fd and the temporary file, on failure too, so nothing is left to clean up here.
    DWORD error = ReplaceFileContents(target, fd, tempPath, text, message);
    return Status(error, message);
}

RegistryStatus ReadRegistryKey(const std::string& keyPath, RegistryKeyContents& contents) {
    RegistryKey root;
    const RegistryKey* key = nullptr;
    std::vector<std::string> names;
    RegistryStatus status = FindKey(keyPath, root, key, names);
    if (!status) return status;
    contents = RegistryKeyContents{FullPath(names), {}, {}};
    // The contents are copied out because the tree dies with root at the end of this call. Both
    // lists come in the order of the folded names.
    key->ForEachValue([&](const RegistryValue& value) { contents.values.push_back(value); });
    key->ForEachSubkey([&](const RegistryKey& subkey) { contents.subkeys.push_back(subkey.name()); });
    return status;
}

RegistryStatus ReadRegistryValue(const std::string& keyPath, const std::string& valueName, RegistryValue& value) {
    RegistryKey root;
    const RegistryKey* key = nullptr;
    std::vector<std::string> names;
    RegistryStatus status = FindKey(keyPath, root, key, names);
    if (!status) return status;
    const RegistryValue* found = key->FindValue(valueName);
    if (!found)
        return Status(ERROR_FILE_NOT_FOUND,
                      "no value " + (valueName.empty() ? std::string("@") : "\"" + valueName + "\"") + " in " +
                          FullPath(names));
    // A copy, since found points into root. An empty valueName is looked up like any other name
    // and is shown as "@" in the message above.
    value = *found;
    return status;
}

std::string RegistryTypeName(DWORD type) {
    // Indexed by the type's number, so the order must stay that of the Win32 constants, from
    // REG_NONE at 0 to REG_QWORD at 11. A type beyond the table is given in hex: 12 becomes
    // "REG_0xc".
    static const char* const kNames[] = {"REG_NONE",
                                         "REG_SZ",
                                         "REG_EXPAND_SZ",
                                         "REG_BINARY",
                                         "REG_DWORD",
                                         "REG_DWORD_BIG_ENDIAN",
                                         "REG_LINK",
                                         "REG_MULTI_SZ",
                                         "REG_RESOURCE_LIST",
                                         "REG_FULL_RESOURCE_DESCRIPTOR",
                                         "REG_RESOURCE_REQUIREMENTS_LIST",
                                         "REG_QWORD"};
    if (type < sizeof(kNames) / sizeof(kNames[0])) return kNames[type];
    char name[24];
    std::snprintf(name, sizeof(name), "REG_0x%x", type);
    return name;
}

std::string RegistryValueText(const RegistryValue& value) {
    // A number is shown in decimal only when its data has exactly the size of its type. A
    // REG_DWORD of three bytes leaves the switch and is shown as hex bytes, like binary data and
    // the types not listed.
    const std::vector<BYTE>& data = value.data;
    switch (value.type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        size_t from = 0;
        return TextUpToTerminator(data, from);
    }
    case REG_MULTI_SZ:
        return MultiStringText(data);
    case REG_DWORD:
        if (data.size() == 4) return std::to_string(LittleEndian(data));
        break;
    case REG_DWORD_BIG_ENDIAN:
        // The shifts work on int, so a first byte of 80 or more would print as negative without
        // the cast: FF 00 00 00 gives 4278190080.
        if (data.size() == 4) return std::to_string(static_cast<uint32_t>(data[0] << 24 | data[1] << 16 | data[2] << 8 | data[3]));
        break;
    case REG_QWORD:
        if (data.size() == 8) return std::to_string(LittleEndian(data));
        break;
    default:
        break;
    }
    return HexBytes(data);
}

std::string RegistryValueRegForm(const RegistryValue& value) { return FormatRegData(value); }
}  // namespace qel
