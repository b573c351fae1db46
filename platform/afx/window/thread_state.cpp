// Per-thread framework state and the handle maps.
#include "thread_state.h"

#include "win32/handle_table.h"

namespace qel::afx {
namespace {

// Permanent objects by handle; they outlive every thread.
HandleTable<HWND, CWnd*>& Windows() {
    static auto& windows = HandleTable<HWND, CWnd*>::Leaked();
    return windows;
}

HandleTable<HGDIOBJ, CGdiObject*>& GdiObjects() {
    static auto& objects = HandleTable<HGDIOBJ, CGdiObject*>::Leaked();
    return objects;
}

template <typename T>
T* Itself(T* object) {
    return object;
}

}  // namespace

ThreadState::~ThreadState() { DropTemporaries(); }

// Temporary objects only wrap handles: they let go of them before they go.
void ThreadState::DropTemporaries() {
    for (auto& [handle, wnd] : tempWindows) wnd->m_hWnd = nullptr;
    tempWindows.clear();
    for (auto& [key, object] : tempGdi) object->m_hObject = nullptr;
    tempGdi.clear();
    for (auto& [handle, dc] : tempDCs) dc->m_hDC = nullptr;
    tempDCs.clear();
}

ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

void RegisterWindow(HWND hWnd, CWnd* pWnd) { Windows().Set(hWnd, pWnd); }

void UnregisterWindow(HWND hWnd) { Windows().Erase(hWnd); }

CWnd* PermanentWindow(HWND hWnd) { return Windows().Lookup(hWnd, Itself<CWnd>); }

void RegisterGdi(HGDIOBJ hObject, CGdiObject* pObject) { GdiObjects().Set(hObject, pObject); }

void UnregisterGdi(HGDIOBJ hObject) { GdiObjects().Erase(hObject); }

CGdiObject* PermanentGdi(HGDIOBJ hObject) { return GdiObjects().Lookup(hObject, Itself<CGdiObject>); }

void DeleteTemporaryObjects() { State().DropTemporaries(); }

}  // namespace qel::afx
