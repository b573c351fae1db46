// Internal to the framework's window layer: what each thread keeps (the message being
// handled, its thread object, its temporary objects) and the process's maps from handles to
// the framework objects that own them.
#pragma once

#include <map>
#include <memory>
#include <unordered_map>

#include "afx/dc.h"
#include "afx/cwnd.h"

class CWinThread;

namespace qel::afx {

// Kinds of temporary GDI wrappers, so that a handle asked for as a CFont gets a CFont.
enum class GdiKind { Object, Font, Brush, Pen, Bitmap, Region };

struct ThreadState {
    MSG lastSent{};
    CWinThread* thread{nullptr};
    std::unordered_map<HWND, std::unique_ptr<CWnd>> tempWindows;
    std::map<std::pair<HGDIOBJ, GdiKind>, std::unique_ptr<CGdiObject>> tempGdi;
    std::unordered_map<HDC, std::unique_ptr<CDC>> tempDCs;

    ThreadState() = default;
    ~ThreadState();
    void DropTemporaries();
};

ThreadState& State();

// Permanent objects: registered by Attach, removed by Detach. Any thread.
void RegisterWindow(HWND hWnd, CWnd* pWnd);
void UnregisterWindow(HWND hWnd);
CWnd* PermanentWindow(HWND hWnd);
void RegisterGdi(HGDIOBJ hObject, CGdiObject* pObject);
void UnregisterGdi(HGDIOBJ hObject);
CGdiObject* PermanentGdi(HGDIOBJ hObject);

}  // namespace qel::afx
