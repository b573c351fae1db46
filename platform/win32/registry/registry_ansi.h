// What the registry's A calls convert: names and text values between code page 936 and the
// registry's own forms (UTF-8 names, UTF-16LE text values). A character that code page 936
// cannot hold reads as '?', as Win32 gives it. Pure functions; any thread.
#pragma once

#include <string>
#include <vector>

#include "win32/types.h"

namespace qel {
// A key or value name from a caller, as UTF-8 (null is "").
std::string RegistryNameFromAnsi(const char* name);
// True for the types whose bytes are text.
bool IsRegistryTextType(DWORD type);
// The stored form of data given to RegSetValueExA.
std::vector<BYTE> RegistryDataFromAnsi(DWORD type, const BYTE* data, size_t size);
// The bytes RegQueryValueExA gives for stored data.
std::vector<BYTE> RegistryDataToAnsi(DWORD type, const std::vector<BYTE>& data);
}  // namespace qel
