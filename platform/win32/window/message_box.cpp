// MessageBoxA: the box's buttons follow its type; the display shows it, and the calling
// thread runs a modal loop meanwhile, so that its other windows keep painting and their
// timers keep firing while the owner is disabled. A WM_QUIT ends the box unanswered (0) and
// is posted again for the thread's own loop.
#include "win32/message_box.h"

#include <condition_variable>
#include <memory>
#include <mutex>

#include "display/display.h"
#include "win32/cp936.h"
#include "win32/dialog.h"
#include "win32/messages.h"
#include "win32/window_core.h"
#include "window_state.h"

namespace {

std::vector<qel::display::MessageBoxButton> ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{"OK", IDOK}, {"Cancel", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{"Abort", IDABORT}, {"Retry", IDRETRY}, {"Ignore", IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{"Yes", IDYES}, {"No", IDNO}, {"Cancel", IDCANCEL}};
    case MB_YESNO:
        return {{"Yes", IDYES}, {"No", IDNO}};
    case MB_RETRYCANCEL:
        return {{"Retry", IDRETRY}, {"Cancel", IDCANCEL}};
    default:
        return {{"OK", IDOK}};
    }
}

// The answer as the display gives it, from its thread; the waiting thread is woken by a
// WM_NULL on its queue once it waits.
struct BoxAnswer {
    std::mutex mutex;
    bool answered{false};
    bool waiting{false};
    int answer{0};
    DWORD threadId{0};

    void Give(int value) {
        std::lock_guard lock(mutex);
        if (answered) return;
        answered = true;
        answer = value;
        if (waiting) PostThreadMessageA(threadId, WM_NULL, 0, 0);
    }
    // True when the answer is in; else notes that the thread will wait for it.
    bool ReadyOrWait() {
        std::lock_guard lock(mutex);
        waiting = !answered;
        return answered;
    }
};

// Pumps the calling thread's queue until the box is answered; true when a WM_QUIT came.
bool RunModalLoop(BoxAnswer& state, int ticket, int& quitCode) {
    bool quit = false;
    MSG msg;
    while (!state.ReadyOrWait()) {
        BOOL got = GetMessageA(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (got == 0) {
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            qel::display::Current().CloseMessageBox(ticket);
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return quit;
}

}  // namespace

int WINAPI MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    qel::display::MessageBoxRequest box;
    box.text = qel::Cp936ToUtf8(lpText ? lpText : "");
    box.caption = qel::Cp936ToUtf8(lpCaption ? lpCaption : "");
    box.buttons = ButtonsOf(uType);
    for (const auto& button : box.buttons) {
        if (button.answer == IDCANCEL) box.escapeAnswer = IDCANCEL;
    }
    if ((uType & MB_TYPEMASK) == MB_OK) box.escapeAnswer = IDOK;
    box.owner = hWnd ? GetAncestor(hWnd, GA_ROOT) : nullptr;
    bool disableOwner = box.owner && qel::wm::FindOwn(box.owner) && IsWindowEnabled(box.owner);
    if (disableOwner) EnableWindow(box.owner, FALSE);
    auto state = std::make_shared<BoxAnswer>();
    state->threadId = qel::wm::CurrentThreadId();
    int ticket = qel::display::Current().OpenMessageBox(box, [state](int answer) { state->Give(answer); });
    int quitCode = 0;
    bool quit = RunModalLoop(*state, ticket, quitCode);
    if (disableOwner && IsWindow(box.owner)) {
        EnableWindow(box.owner, TRUE);
        if (IsWindowVisible(box.owner)) SetActiveWindow(box.owner);
    }
    if (quit) PostQuitMessage(quitCode);
    std::lock_guard lock(state->mutex);
    return state->answer;
}
