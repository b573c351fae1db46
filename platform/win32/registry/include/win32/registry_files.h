// The registry file and the registry editor's .reg files, for the host's `lobby reg` tool.
//
// HKEY_CURRENT_USER lives in one file in the registry editor's "Windows Registry Editor
// Version 5.00" export form, UTF-8 on disk: $QEL_REGISTRY when set, otherwise
// $XDG_CONFIG_HOME/qel/registry.reg, otherwise ~/.config/qel/registry.reg. A missing file is
// an empty registry. Every change is a read-modify-write under an exclusive lock on the side
// file "<file>.lock", written to a fresh "<file>.tmp", flushed and renamed over the file:
// readers see the old file or the new one, and concurrent writers (threads or processes) lose
// nothing. A file that cannot be read is never overwritten. No link planted at the side files
// is followed; a registry file that is a link stays one, and the file it leads to is
// rewritten with its owner, group and mode.
//
// Import reads .reg files in the forms the registry editor writes: "Windows Registry Editor
// Version 5.00" in UTF-16LE with a byte-order mark, "REGEDIT4" in code page 936, and either in
// UTF-8. Export writes the 5.00 form in UTF-8. Only HKEY_CURRENT_USER is held; a file that
// names another root is refused.
//
// Texts here are UTF-8: file names, key paths and value names. A key path is relative to
// HKEY_CURRENT_USER ("Software\qelGame\GamePlaza"); a leading "HKEY_CURRENT_USER\" or
// "HKCU\" is allowed, and "" is the root. Every function reads the file afresh. Any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace qel {
// The outcome of a registry operation. A fault in a file names it and its line:
// "registry.reg:12: a value line needs '=' after the name". error is ERROR_SUCCESS,
// ERROR_FILE_NOT_FOUND (no such key or value), ERROR_BADDB (a file that is not a registry
// file), or the Win32 code of a failed file operation.
struct RegistryStatus {
    DWORD error { 0 };
    std::string message;

    bool ok() const { return error == 0; }
    explicit operator bool() const { return ok(); }
};

// One value as the registry holds it. name "" is the key's default value ("@" in a file).
// Text types (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) hold UTF-16LE bytes with their
// terminators, as stored.
struct RegistryValue {
    std::string name;
    DWORD type { 0 };
    std::vector<BYTE> data;

    bool operator==(const RegistryValue&) const = default;
};

// What ReadRegistryKey finds in one key.
struct RegistryKeyContents {
    std::string path;                  // the key's full path as stored: "HKEY_CURRENT_USER\Software\..."
    std::vector<RegistryValue> values;  // in the order of their names, case-insensitively
    std::vector<std::string> subkeys;  // names of the key's direct subkeys, in the same order
};

// The registry file in use, from the environment at the time of the call.
QEL_API std::string RegistryFilePath();

// Reads the registry file and reports whether it can be read (and where it cannot).
QEL_API RegistryStatus CheckRegistryFile();
// Goes through a change as far as the write, writing nothing: reports why a change is refused
// (a link at the lock, a registry link that leads nowhere, a file that cannot be read).
QEL_API RegistryStatus CheckRegistryChange();

// Applies a .reg file to the registry in one change: keys and values are added or replaced,
// "[-key]" removes a key with its subtree, "name"=- removes a value. A file with any fault
// changes nothing.
QEL_API RegistryStatus ImportRegistryFile(const std::string& regFile);
// The same for .reg text held in memory; sourceName stands for the file in messages.
QEL_API RegistryStatus ImportRegistryText(std::string_view regText, const std::string& sourceName);

// Writes the key at keyPath and everything below it (the whole registry for "") as a 5.00
// .reg file in UTF-8. A regular file (or the file a link leads to) is replaced whole or not at
// all and keeps its owner, group and mode; an existing FIFO, terminal or pipe (/dev/stdout) is
// written into.
QEL_API RegistryStatus ExportRegistryFile(const std::string& regFile, const std::string& keyPath = {});
// The same into a string (for printing).
QEL_API RegistryStatus ExportRegistryText(std::string& regText, const std::string& keyPath = {});

// The values and subkey names of one key.
QEL_API RegistryStatus ReadRegistryKey(const std::string& keyPath, RegistryKeyContents& contents);
// One value of one key (valueName "" for the default value).
QEL_API RegistryStatus ReadRegistryValue(const std::string& keyPath, const std::string& valueName,
                                         RegistryValue& value);

// "REG_SZ", "REG_DWORD", ...; a type without a name is "REG_0x<hex>".
QEL_API std::string RegistryTypeName(DWORD type);
// A value for people to read, in UTF-8: text without its terminator, the strings of a
// REG_MULTI_SZ one per line, REG_DWORD and REG_QWORD in decimal, anything else (and a value
// whose size does not fit its type) as hex bytes "01 02 ff".
QEL_API std::string RegistryValueText(const RegistryValue& value);
// The value's data as a .reg file writes it after '=': "text" (escaped), dword:0000002a,
// hex(2):41,00,00,00, hex:01,02, ...
QEL_API std::string RegistryValueRegForm(const RegistryValue& value);
}  // namespace qel
