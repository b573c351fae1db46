// Writes the 5.00 form: the header, then each key's line, its values and a blank line, keys
// in tree order (a key before its subkeys). Byte lists are wrapped at 80 columns as the
// registry editor wraps them.
#include <cstdio>

#include "reg_format.h"
#include "utf16.h"
#include "win32/registry.h"

namespace qel {
namespace {
constexpr size_t kWrapColumn = 76;

std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out + '"';
}

// A REG_SZ that reads back the same from "text": well-formed UTF-16, one terminator at the
// end and nowhere else, and no control character that would break the line.
bool FitsQuotedText(const RegistryValue& value, std::string& text) {
    const std::vector<BYTE>& data = value.data;
    if (value.type != REG_SZ || data.size() < 2 || !IsWellFormedUtf16Le(data.data(), data.size())) return false;
    if (data[data.size() - 2] != 0 || data[data.size() - 1] != 0) return false;
    text = Utf16LeToUtf8(data.data(), data.size() - 2);
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

std::string HexPrefix(DWORD type) {
    if (type == REG_BINARY) return "hex:";
    char prefix[24];
    std::snprintf(prefix, sizeof(prefix), "hex(%x):", type);
    return prefix;
}

// The data after '='; with a start column, byte lists wrap to lines ending in ",\".
std::string FormatData(const RegistryValue& value, size_t column, bool wrap) {
    std::string text;
    if (FitsQuotedText(value, text)) return Quoted(text);
    if (value.type == REG_DWORD && value.data.size() == 4) {
        char dword[16];
        uint32_t number = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                          (static_cast<uint32_t>(value.data[3]) << 24);
        std::snprintf(dword, sizeof(dword), "dword:%08x", number);
        return dword;
    }
    std::string out = HexPrefix(value.type);
    column += out.size();
    for (size_t i = 0; i < value.data.size(); ++i) {
        char byte[4];
        std::snprintf(byte, sizeof(byte), "%02x", value.data[i]);
        out += byte;
        column += 2;
        if (i + 1 == value.data.size()) break;
        out += ',';
        ++column;
        if (wrap && column > kWrapColumn) {
            out += "\\\n  ";
            column = 2;
        }
    }
    return out;
}

std::string KeyLine(const std::vector<std::string>& path) {
    std::string line = "[" + std::string(kRegistryRootName);
    for (const std::string& name : path) line += "\\" + name;
    return line + "]\n";
}

void FormatKey(const RegistryKey& key, std::vector<std::string>& path, std::string& out) {
    out += KeyLine(path);
    key.ForEachValue([&](const RegistryValue& value) {
        std::string name = value.name.empty() ? "@" : Quoted(value.name);
        out += name + "=" + FormatData(value, name.size() + 1, true) + "\n";
    });
    out += "\n";
    key.ForEachSubkey([&](const RegistryKey& subkey) {
        path.push_back(subkey.name());
        FormatKey(subkey, path, out);
        path.pop_back();
    });
}
}  // namespace

std::string FormatRegFile(const RegistryKey& key, const std::vector<std::string>& keyPath) {
    std::string out = "Windows Registry Editor Version 5.00\n\n";
    std::vector<std::string> path = keyPath;
    FormatKey(key, path, out);
    return out;
}

std::string FormatRegData(const RegistryValue& value) { return FormatData(value, 0, false); }
}  // namespace qel
