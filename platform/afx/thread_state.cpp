// Per-thread framework state and the handle maps.
#include "afx/thread_state.h"

#include <mutex>

namespace qel::afx {
namespace {

// Permanent objects only, shared by all threads under the one mutex; the maps do not own what they
// point to.
struct HandleMaps {
    std::mutex mutex;
    std::unordered_map<HWND, CWnd*> windows;
    std::unordered_map<HGDIOBJ, CGdiObject*> gdi;
};

HandleMaps& Maps() {
    static HandleMaps* maps = new HandleMaps;  // outlives every thread
    return *maps;
}

}  // namespace

ThreadState::~ThreadState() { DropTemporaries(); }

// Temporary objects only wrap handles: they let go of them before they go.
void ThreadState::DropTemporaries() {
    // The destructor of a CWnd destroys the window its m_hWnd still names, so clearing the map
    // without this step would take down windows that belong to others.
    for (auto& [handle, wnd] : tempWindows) wnd->m_hWnd = nullptr;
    tempWindows.clear();
    for (auto& [key, object] : tempGdi) object->m_hObject = nullptr;
    tempGdi.clear();
    for (auto& [handle, dc] : tempDCs) dc->m_hDC = nullptr;
    tempDCs.clear();
}

// Each thread has its own temporaries, so they need no lock, and they go when the thread ends.
ThreadState& State() {
    thread_local ThreadState state;
    return state;
}

void RegisterWindow(HWND hWnd, CWnd* pWnd) {
    std::lock_guard lock(Maps().mutex);
    // Replaces an entry the handle already has; CWnd::Attach looks first and refuses such a
    // handle.
    Maps().windows[hWnd] = pWnd;
}

void UnregisterWindow(HWND hWnd) {
    std::lock_guard lock(Maps().mutex);
    Maps().windows.erase(hWnd);
}

CWnd* PermanentWindow(HWND hWnd) {
    std::lock_guard lock(Maps().mutex);
    auto it = Maps().windows.find(hWnd);
    return it == Maps().windows.end() ? nullptr : it->second;
}

void RegisterGdi(HGDIOBJ hObject, CGdiObject* pObject) {
    std::lock_guard lock(Maps().mutex);
    Maps().gdi[hObject] = pObject;
}

void UnregisterGdi(HGDIOBJ hObject) {
    std::lock_guard lock(Maps().mutex);
    Maps().gdi.erase(hObject);
}

CGdiObject* PermanentGdi(HGDIOBJ hObject) {
    std::lock_guard lock(Maps().mutex);
    auto it = Maps().gdi.find(hObject);
    return it == Maps().gdi.end() ? nullptr : it->second;
}

// Touches the calling thread's temporaries alone.
void DeleteTemporaryObjects() { State().DropTemporaries(); }

}  // namespace qel::afx
