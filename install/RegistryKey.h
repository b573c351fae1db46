// CRegistryKey: a scoped holder of one registry key, closed when the holder goes. Re-opening
// through a holder that holds a key closes the old key only when the new open succeeds and
// keeps it otherwise; a key that cannot be opened leaves an empty holder empty, and every
// query through an empty holder fails. Keys are opened, never created.
// One thread at a time; the holder owns its key.
#pragma once

#include "win32/registry.h"
#include "win32/types.h"

class CRegistryKey {
public:
    CRegistryKey() = default;
    ~CRegistryKey() { Close(); }
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    bool Open(HKEY hParentKey, const char* pszSubKey, REGSAM samDesired);
    void Close();
    bool IsOpen() const { return m_hKey != nullptr; }

    // A text value of any stored type into the 260-byte buffer, which is zero-filled first. A
    // value that does not fit, or fills the buffer with no terminator, reads as missing:
    // false, and the buffer stays empty. An empty text is false too.
    bool QueryText(const char* pszValueName, char (&szText)[MAX_PATH]);
    // A value of any stored type whose data is exactly 4 bytes.
    bool QueryDword(const char* pszValueName, DWORD& dwValue);
    bool SetDword(const char* pszValueName, DWORD dwValue);

private:
    HKEY m_hKey { nullptr };
};
