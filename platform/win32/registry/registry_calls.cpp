// The Reg* calls: each resolves its handle, reads the registry file (a change does so under
// the registry lock) and works on the tree.
#include <cstring>

#include "registry_ansi.h"
#include "registry_handles.h"
#include "registry_store.h"
#include "win32/registry.h"

namespace qel {
namespace {
// The path of subKey below base; false for a path with an empty key name or one that
// cannot be held.
bool SubkeyPath(const OpenRegistryKey& base, const char* subKey, std::vector<std::string>& path) {
    // The result is a full path from the root, base's names followed by the new ones. A null
    // subKey counts as an empty name, and the limits are checked on the joined path, not on the
    // added part alone.
    std::vector<std::string> names;
    if (!SplitRegistryPath(RegistryNameFromAnsi(subKey), names)) return false;
    path = base.path;
    path.insert(path.end(), names.begin(), names.end());
    return RegistryPathFault(path) == nullptr;
}

// Runs a change on the handle's key, which must still exist.
LSTATUS ChangeKey(const OpenRegistryKey& open, const std::function<DWORD(RegistryKey&, bool&)>& change) {
    std::string message;
    return static_cast<LSTATUS>(ChangeRegistry(
        [&](RegistryKey& root, bool& changed) -> DWORD {
            // A handle stores a path, not a pointer into a tree, so the key is looked up anew in
            // the tree given to this change. It may have been deleted since the handle was opened.
            RegistryKey* key = root.FindPath(open.path);
            return key ? change(*key, changed) : ERROR_KEY_DELETED;
        },
        message));
}

LSTATUS OpenExisting(const std::vector<std::string>& basePath, const std::vector<std::string>& path) {
    RegistryKey root;
    std::string message;
    if (DWORD error = LoadRegistry(root, message); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
    // The base is tested first to tell two failures apart: a handle whose key has gone gives
    // ERROR_KEY_DELETED, a missing key below a live one ERROR_FILE_NOT_FOUND.
    if (!root.FindPath(basePath)) return ERROR_KEY_DELETED;
    return root.FindPath(path) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Hands out a value: its type always, its size when asked, its bytes when they fit.
LSTATUS HandOut(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size) {
    if (type) *type = value.type;
    // Converted before any size is reported, because the caller counts bytes of code page 936. The
    // text "AB" with its terminator is 6 bytes as stored but 3 here.
    std::vector<BYTE> bytes = RegistryDataToAnsi(value.type, value.data);
    if (!size) return ERROR_SUCCESS;
    // The same variable carries the buffer's size in and the needed size out, so it is read before
    // it is overwritten. With room for 2 and 3 bytes to give, the caller gets ERROR_MORE_DATA, a
    // size of 3 and an untouched buffer.
    DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (!data) return ERROR_SUCCESS;
    if (bytes.size() > room) return ERROR_MORE_DATA;
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}
}  // namespace
}  // namespace qel

using namespace qel;

LSTATUS WINAPI RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM samDesired, PHKEY phkResult) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    OpenRegistryKey base;
    if (!FindRegistryHandle(hKey, base)) return ERROR_INVALID_HANDLE;
    // The requested access is only recorded here. Later calls test it, for example KEY_QUERY_VALUE
    // in RegQueryValueExA.
    OpenRegistryKey opened{{}, samDesired};
    if (!SubkeyPath(base, lpSubKey, opened.path)) return ERROR_BAD_PATHNAME;
    // The handle is added only after this succeeds, so a failed open leaves no entry behind and
    // the caller's result stays null.
    if (LSTATUS error = OpenExisting(base.path, opened.path); error != ERROR_SUCCESS) return error;
    *phkResult = AddRegistryHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, LPSTR, DWORD, REGSAM samDesired,
                               const LPSECURITY_ATTRIBUTES, PHKEY phkResult, LPDWORD lpdwDisposition) {
    if (!phkResult) return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    OpenRegistryKey base;
    if (!FindRegistryHandle(hKey, base)) return ERROR_INVALID_HANDLE;
    OpenRegistryKey opened{{}, samDesired};
    if (!SubkeyPath(base, lpSubKey, opened.path)) return ERROR_BAD_PATHNAME;
    // ChangeKey hands over the base key, so the path must be relative to it: with base A and the
    // full path A, B, C this is B, C.
    std::vector<std::string> below(opened.path.begin() + static_cast<ptrdiff_t>(base.path.size()), opened.path.end());
    bool created = false;
    LSTATUS error = ChangeKey(base, [&](RegistryKey& key, bool& changed) -> DWORD {
        // An existing key is opened without KEY_CREATE_SUB_KEY. The right is needed only when
        // something has to be created, and changed is not set.
        if (key.FindPath(below)) return ERROR_SUCCESS;
        if (!(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
        key.CreatePath(below);
        created = changed = true;
        return ERROR_SUCCESS;
    });
    // The disposition and the handle are handed out only once the change as a whole has succeeded.
    if (error != ERROR_SUCCESS) return error;
    if (lpdwDisposition) *lpdwDisposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    *phkResult = AddRegistryHandle(std::move(opened));
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegQueryValueExA(HKEY hKey, LPCSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData) {
    // A buffer without a size pointer is refused, as there would be no way to know its room. A
    // size pointer without a buffer is a valid question for the size.
    if (lpReserved || (lpData && !lpcbData)) return ERROR_INVALID_PARAMETER;
    OpenRegistryKey open;
    if (!FindRegistryHandle(hKey, open)) return ERROR_INVALID_HANDLE;
    if (!(open.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
    RegistryKey root;
    std::string message;
    if (DWORD error = LoadRegistry(root, message); error != ERROR_SUCCESS) return static_cast<LSTATUS>(error);
    const RegistryKey* key = root.FindPath(open.path);
    if (!key) return ERROR_KEY_DELETED;
    // A null name becomes the empty one, which is the key's default value. The pointer found
    // refers to the local tree, so HandOut copies the data before this function returns.
    const RegistryValue* value = key->FindValue(RegistryNameFromAnsi(lpValueName));
    if (!value) return ERROR_FILE_NOT_FOUND;
    return HandOut(*value, lpType, lpData, lpcbData);
}

LSTATUS WINAPI RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData) {
    OpenRegistryKey open;
    if (!FindRegistryHandle(hKey, open)) return ERROR_INVALID_HANDLE;
    if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    // A null pointer with a count of 0 is allowed and stores a value without data.
    if (!lpData && cbData != 0) return ERROR_NOACCESS;
    std::string name = RegistryNameFromAnsi(lpValueName);
    if (RegistryValueNameFault(name)) return ERROR_INVALID_PARAMETER;
    // Exactly cbData bytes are converted. No terminator is added to text, so it is stored only if
    // the caller counted it.
    std::vector<BYTE> data = RegistryDataFromAnsi(dwType, lpData, cbData);
    return ChangeKey(open, [&](RegistryKey& key, bool& changed) -> DWORD {
        changed = key.SetValue(name, dwType, std::move(data));
        return ERROR_SUCCESS;
    });
}

LSTATUS WINAPI RegDeleteValueA(HKEY hKey, LPCSTR lpValueName) {
    OpenRegistryKey open;
    if (!FindRegistryHandle(hKey, open)) return ERROR_INVALID_HANDLE;
    if (!(open.access & KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
    std::string name = RegistryNameFromAnsi(lpValueName);
    return ChangeKey(open, [&](RegistryKey& key, bool& changed) -> DWORD {
        // The result of RemoveValue serves twice: a missing value leaves the registry marked
        // unchanged and gives ERROR_FILE_NOT_FOUND.
        changed = key.RemoveValue(name);
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LSTATUS WINAPI RegDeleteKeyA(HKEY hKey, LPCSTR lpSubKey) {
    if (!lpSubKey) return ERROR_INVALID_PARAMETER;
    OpenRegistryKey base;
    if (!FindRegistryHandle(hKey, base)) return ERROR_INVALID_HANDLE;
    std::vector<std::string> path;
    if (!SubkeyPath(base, lpSubKey, path)) return ERROR_BAD_PATHNAME;
    if (path.empty()) return ERROR_ACCESS_DENIED;  // the root stays
    std::string last = path.back();
    path.pop_back();
    std::string message;
    // Works from the root instead of through ChangeKey, because a key is removed by its parent,
    // found here by the full path without its last name.
    return static_cast<LSTATUS>(ChangeRegistry(
        [&](RegistryKey& root, bool& changed) -> DWORD {
            if (!root.FindPath(base.path)) return ERROR_KEY_DELETED;
            RegistryKey* parent = root.FindPath(path);
            RegistryKey* doomed = parent ? parent->FindSubkey(last) : nullptr;
            if (!doomed) return ERROR_FILE_NOT_FOUND;
            // A key with subkeys is refused, so a branch must be deleted from its leaves up. A
            // removal line in a .reg file makes no such test.
            if (doomed->HasSubkeys()) return ERROR_ACCESS_DENIED;
            changed = parent->RemoveSubkey(last);
            return ERROR_SUCCESS;
        },
        message));
}

LSTATUS WINAPI RegCloseKey(HKEY hKey) { return RemoveRegistryHandle(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE; }
