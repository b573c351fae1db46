// The registry calls for HKEY_CURRENT_USER, the only root this platform holds. The registry is
// one text file in the registry editor's export form (see win32/registry_files.h for where it
// lives and how it is imported and exported); every call reads it afresh, and every change is
// a locked read-modify-write that replaces the file atomically, so several processes share it.
//   - Key and value names compare case-insensitively (ASCII letters) and keep the case they
//     were created with; the A calls take and give code page 936 text.
//   - Text values (REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ) are held as UTF-16, as on Win32, and
//     converted to and from code page 936 by the A calls; a character that code page 936 cannot
//     hold reads as '?'.
//   - A value that does not fit the caller's buffer gives ERROR_MORE_DATA and the size it
//     needs, and leaves the buffer untouched.
//   - A key opened without KEY_SET_VALUE (KEY_READ) refuses writes with ERROR_ACCESS_DENIED.
//   - A registry file that cannot be read as a registry file is never overwritten: every call
//     fails with ERROR_BADDB until it is mended.
// The calls return their error code and leave the thread's last error alone, as on Win32.
// Any thread; a handle may be used from any thread until it is closed.
#pragma once

#include "win32/errors.h"
#include "win32/types.h"

typedef LONG LSTATUS;
typedef ACCESS_MASK REGSAM;

// Predefined keys, at their Win32 values (sign-extended, as a 64-bit Win32 build has them).
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)((LONG)0x80000001))

// Access rights of a key.
#define KEY_QUERY_VALUE 0x0001u
#define KEY_SET_VALUE 0x0002u
#define KEY_CREATE_SUB_KEY 0x0004u
#define KEY_ENUMERATE_SUB_KEYS 0x0008u
#define KEY_NOTIFY 0x0010u
#define KEY_CREATE_LINK 0x0020u
#define KEY_WOW64_64KEY 0x0100u
#define KEY_WOW64_32KEY 0x0200u
#define KEY_READ ((STANDARD_RIGHTS_READ | KEY_QUERY_VALUE | KEY_ENUMERATE_SUB_KEYS | KEY_NOTIFY) & ~SYNCHRONIZE)
#define KEY_WRITE ((STANDARD_RIGHTS_WRITE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY) & ~SYNCHRONIZE)
#define KEY_EXECUTE (KEY_READ & ~SYNCHRONIZE)
#define KEY_ALL_ACCESS                                                                                            \
    ((STANDARD_RIGHTS_ALL | KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |      \
      KEY_NOTIFY | KEY_CREATE_LINK) &                                                                             \
     ~SYNCHRONIZE)

// Value types.
#define REG_NONE 0u
#define REG_SZ 1u
#define REG_EXPAND_SZ 2u
#define REG_BINARY 3u
#define REG_DWORD 4u
#define REG_DWORD_LITTLE_ENDIAN 4u
#define REG_DWORD_BIG_ENDIAN 5u
#define REG_LINK 6u
#define REG_MULTI_SZ 7u
#define REG_QWORD 11u
#define REG_QWORD_LITTLE_ENDIAN 11u

// RegCreateKeyExA options and dispositions. Every key is kept in the file: a volatile key is
// kept like any other.
#define REG_OPTION_NON_VOLATILE 0x00000000u
#define REG_OPTION_VOLATILE 0x00000001u
#define REG_CREATED_NEW_KEY 0x00000001u
#define REG_OPENED_EXISTING_KEY 0x00000002u

// Opens an existing key; never creates one (ERROR_FILE_NOT_FOUND). A null or empty subkey
// opens hKey again. On failure *phkResult is null.
WINBASEAPI LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD ulOptions, REGSAM samDesired,
                                        PHKEY phkResult);
// Opens a key, creating it and any missing keys above it (which needs KEY_CREATE_SUB_KEY on
// hKey). lpClass, the options and the security attributes are not kept.
WINBASEAPI LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD Reserved, LPSTR lpClass, DWORD dwOptions,
                                          REGSAM samDesired, const LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                          PHKEY phkResult, LPDWORD lpdwDisposition);
// Reads a value (a null or empty name is the key's default value). *lpcbData is the buffer's
// size in and the value's size out; a null lpData asks for the size only.
WINBASEAPI LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType,
                                           LPBYTE lpData, LPDWORD lpcbData);
// Writes a value of any type; the bytes are kept as given (text types converted to UTF-16).
WINBASEAPI LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD Reserved, DWORD dwType,
                                         const BYTE* lpData, DWORD cbData);
WINBASEAPI LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName);
// Deletes a key that has no subkeys (ERROR_ACCESS_DENIED otherwise); an empty subkey is hKey
// itself. Handles still open on it then give ERROR_KEY_DELETED.
WINBASEAPI LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey);
WINBASEAPI LSTATUS WINAPI RegCloseKey(HKEY hKey);
