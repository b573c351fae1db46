/*
 * Converts registry names and values for the A calls with UTF-8 as the middle step: text coming in
 * is decoded from code page 936 and stored as UTF-16LE, text going out takes the reverse path, and
 * other types pass through byte for byte.
 */
#include "registry_ansi.h"

#include "utf16.h"
#include "win32/cp936.h"
#include "win32/registry.h"

namespace qel {
namespace {
// UTF-8 to code page 936, '?' for each character it cannot hold.
std::string Utf8ToCp936Lossy(std::string_view utf8) {
    std::string out;
    if (Utf8ToCp936(utf8, out)) return out;
    out.clear();
    // Going character by character limits the loss: one that cannot be mapped costs a single '?'
    // and its neighbours survive.
    ForEachUtf8Char(utf8, [&](char32_t, std::string_view bytes) {
        std::string one;
        out += Utf8ToCp936(bytes, one) ? one : std::string("?");
    });
    return out;
}
}  // namespace

std::string RegistryNameFromAnsi(const char* name) { return name ? Cp936ToUtf8(name) : std::string(); }

bool IsRegistryTextType(DWORD type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

std::vector<BYTE> RegistryDataFromAnsi(DWORD type, const BYTE* data, size_t size) {
    if (!IsRegistryTextType(type)) return std::vector<BYTE>(data, data + size);
    std::vector<BYTE> stored;
    AppendUtf16Le(Cp936ToUtf8(std::string_view(reinterpret_cast<const char*>(data), size)), stored);
    return stored;
}

std::vector<BYTE> RegistryDataToAnsi(DWORD type, const std::vector<BYTE>& data) {
    if (!IsRegistryTextType(type)) return data;
    std::string ansi = Utf8ToCp936Lossy(Utf16LeToUtf8(data.data(), data.size()));
    return std::vector<BYTE>(ansi.begin(), ansi.end());
}
}  // namespace qel
