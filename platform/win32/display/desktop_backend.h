// The desktop backend: owns the display thread, on which SDL is started and all SDL calls
// happen. Other threads hand it work (placements, painted frames, message boxes) through a
// queue and wake it with an eventfd; the thread sleeps in poll() on that eventfd and on the
// X connection, so it costs nothing while nothing happens. The backend lives until the
// process ends.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "display/display.h"
#include "message_box_window.h"
#include "native_window.h"

namespace qel::display {

class DesktopBackend final : public Backend {
public:
    DesktopBackend() = default;
    DesktopBackend(const DesktopBackend&) = delete;
    DesktopBackend& operator=(const DesktopBackend&) = delete;

    // Starts SDL on the display thread; false with the reason when it cannot.
    bool Start(std::string& error);

    const char* Name() const override { return "desktop"; }
    SIZE ScreenSize() const override { return m_screen; }
    bool ShowsFrames() const override { return true; }
    void TopLevelChanged(HWND topLevel, const TopLevelPlacement& placement) override;
    void TopLevelActivated(HWND topLevel) override;
    void TopLevelDestroyed(HWND topLevel) override;
    void FramePainted(HWND topLevel) override;
    int OpenMessageBox(const MessageBoxRequest& box, std::function<void(int)> answered) override;
    void CloseMessageBox(int ticket) override;

private:
    // Any thread.
    void Post(std::function<void()> work);
    void Wake();

    // The display thread.
    void Run(std::promise<std::string>& started);
    bool StartSdl(std::string& error);
    void DoWork();
    void Present(HWND topLevel);
    void Handle(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    void WaitForWork();
    void NoteXConnection(SDL_Window* window);
    bool WindowManagerRuns();
    NativeWindow* NativeOf(Uint32 windowId);
    MessageBoxWindow* BoxOf(Uint32 windowId);
    void ShowBox(int ticket, std::unique_ptr<MessageBoxWindow> box, HWND owner);
    void ForgetAnsweredBoxes();

    SIZE m_screen{0, 0};
    int m_wake{-1};

    std::mutex m_mutex;  // guards the three below
    std::vector<std::function<void()>> m_work;
    std::set<HWND> m_painted;
    int m_nextTicket{1};

    // Display thread only.
    std::unordered_map<HWND, std::unique_ptr<NativeWindow>> m_windows;
    std::map<int, std::unique_ptr<MessageBoxWindow>> m_boxes;
    void* m_xDisplay{nullptr};
    int m_xFd{-1};
};

}  // namespace qel::display
