// The registry editor's .reg file format: reading every form it writes into a registry tree,
// and writing a tree in the 5.00 form, UTF-8, lines ended with "\n".
//
// Read: "Windows Registry Editor Version 5.00" or "REGEDIT4" as the first line; the bytes in
// UTF-16LE with a byte-order mark, in UTF-8 (with or without its mark) or else in code page
// 936. Key lines [HKEY_CURRENT_USER\...] and [-HKEY_CURRENT_USER\...]; value lines with a
// quoted name or @, then =-, "text" (\\ and \" escaped), dword:, hex:, hex(N): with byte lists
// continued over lines ending in "\"; blank lines and lines starting with ';' are skipped.
// In a REGEDIT4 file the bytes of hex(1), hex(2) and hex(7) are code page 936 text; they are
// held as UTF-16LE like everything else. Anything else is a fault, reported with its line.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "registry_tree.h"

namespace qel {
struct RegFormatFault {
    size_t line { 0 };
    std::string what;
};

// Applies the file's keys, values and removals to root, in order. On a fault root holds part
// of the changes; the caller throws it away.
bool ApplyRegFile(std::string_view bytes, RegistryKey& root, RegFormatFault& fault);

// The 5.00 form of key and every key below it; keyPath is the key's path below
// HKEY_CURRENT_USER (empty for the root).
std::string FormatRegFile(const RegistryKey& key, const std::vector<std::string>& keyPath);

// A value's data as it follows '=' in a file, on one line.
std::string FormatRegData(const RegistryValue& value);

// The name of the one root this registry holds.
inline constexpr std::string_view kRegistryRootName = "HKEY_CURRENT_USER";
}  // namespace qel
