/*
 * Each query and the write go through the one handle that Open stored, and copy out a result only
 * after the registry call has succeeded with data of the expected form.
 */
#include "install/RegistryKey.h"

#include <cstring>

bool CRegistryKey::Open(HKEY hParentKey, const char* pszSubKey, REGSAM samDesired) {
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(hParentKey, pszSubKey, 0, samDesired, &hKey) != ERROR_SUCCESS) return false;
    Close();
    m_hKey = hKey;
    return true;
}

void CRegistryKey::Close() {
    if (m_hKey == nullptr) return;
    RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

bool CRegistryKey::QueryText(const char* pszValueName, char (&szText)[MAX_PATH]) {
    std::memset(szText, 0, sizeof(szText));
    if (m_hKey == nullptr) return false;
    DWORD dwType = 0;
    // In: the buffer's capacity, 260. Out: the size of the data.
    DWORD dwSize = sizeof(szText);
    LONG lResult = RegQueryValueExA(m_hKey, pszValueName, nullptr, &dwType, reinterpret_cast<BYTE*>(szText), &dwSize);
    // Stored text need not end in a zero. A shorter one is ended by the zero fill above; 260
    // nonzero bytes are refused here.
    if (lResult != ERROR_SUCCESS || std::memchr(szText, 0, sizeof(szText)) == nullptr) {
        std::memset(szText, 0, sizeof(szText));
        return false;
    }
    return szText[0] != 0;
}

bool CRegistryKey::QueryDword(const char* pszValueName, DWORD& dwValue) {
    if (m_hKey == nullptr) return false;
    DWORD dwData = 0;
    DWORD dwType = 0;
    DWORD dwSize = sizeof(dwData);
    LONG lResult = RegQueryValueExA(m_hKey, pszValueName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwData), &dwSize);
    // A value of 2 bytes also reads successfully, so the size is checked too; dwValue stays
    // untouched on failure.
    if (lResult != ERROR_SUCCESS || dwSize != sizeof(dwData)) return false;
    dwValue = dwData;
    return true;
}

bool CRegistryKey::SetDword(const char* pszValueName, DWORD dwValue) {
    if (m_hKey == nullptr) return false;
    return RegSetValueExA(m_hKey, pszValueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&dwValue),
                          sizeof(dwValue)) == ERROR_SUCCESS;
}
