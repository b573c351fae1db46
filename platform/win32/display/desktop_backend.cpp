// The desktop backend's two sides: the calls of the window system's threads, which only queue
// work, and the display thread, which starts SDL, does the work, turns the desktop's events
// into calls of the window system's input sink and sleeps when there is nothing to do.
#include "desktop_backend.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "desktop.h"
#include "desktop_keys.h"

namespace qel::display {

// ---- the window system's threads ----------------------------------------------------------

void DesktopBackend::Post(std::function<void()> work) {
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    Wake();
}

void DesktopBackend::Wake() {
    uint64_t one = 1;
    ssize_t written = write(m_wake, &one, sizeof one);
    (void)written;  // a full counter already wakes the thread
}

void DesktopBackend::TopLevelChanged(HWND topLevel, const TopLevelPlacement& placement) {
    Post([this, topLevel, placement]() mutable {
        auto it = m_windows.find(topLevel);
        if (it == m_windows.end()) {
            if (placement.visibility == Visibility::Hidden) return;
            it = m_windows.emplace(topLevel, std::make_unique<NativeWindow>(topLevel)).first;
        }
        it->second->Apply(std::move(placement), WindowManagerRuns());
        NoteXConnection(it->second->Sdl());
    });
}

void DesktopBackend::TopLevelActivated(HWND topLevel) {
    Post([this, topLevel] {
        auto it = m_windows.find(topLevel);
        if (it != m_windows.end() && m_boxes.empty()) it->second->Raise();
    });
}

void DesktopBackend::TopLevelDestroyed(HWND topLevel) {
    Post([this, topLevel] { m_windows.erase(topLevel); });
}

void DesktopBackend::FramePainted(HWND topLevel) {
    {
        std::lock_guard lock(m_mutex);
        m_painted.insert(topLevel);
    }
    Wake();
}

int DesktopBackend::OpenMessageBox(const MessageBoxRequest& box, std::function<void(int)> answered) {
    int ticket = 0;
    {
        std::lock_guard lock(m_mutex);
        ticket = m_nextTicket++;
    }
    HWND owner = box.owner;
    Post([this, ticket, owner, box, answered = std::move(answered)]() mutable {
        ShowBox(ticket, std::make_unique<MessageBoxWindow>(std::move(box), std::move(answered)), owner);
    });
    return ticket;
}

void DesktopBackend::CloseMessageBox(int ticket) {
    Post([this, ticket] {
        auto it = m_boxes.find(ticket);
        if (it != m_boxes.end()) it->second->Answer(0);
        ForgetAnsweredBoxes();
    });
}

// ---- the display thread ---------------------------------------------------------------------

bool DesktopBackend::Start(std::string& error) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        error = "no X display (DISPLAY is not set)";
        return false;
    }
    m_wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_wake < 0) {
        error = "no eventfd for the display thread";
        return false;
    }
    // The thread keeps the promise alive itself: it may still be inside set_value when this
    // thread has its answer and returns.
    auto started = std::make_shared<std::promise<std::string>>();
    std::future<std::string> outcome = started->get_future();
    std::thread thread([this, started] { Run(*started); });
    error = outcome.get();
    if (!error.empty()) {
        thread.join();
        close(m_wake);
        return false;
    }
    thread.detach();
    return true;
}

bool DesktopBackend::StartSdl(std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("SDL could not open the X display: ") + SDL_GetError();
        return false;
    }
    SDL_StopTextInput();
    SDL_Rect bounds{};
    if (SDL_GetDisplayBounds(0, &bounds) != 0) {
        error = std::string("SDL found no screen: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    m_screen = SIZE{bounds.w, bounds.h};
    return true;
}

void DesktopBackend::Run(std::promise<std::string>& started) {
    pthread_setname_np(pthread_self(), "qel-display");
    std::string error;
    if (!StartSdl(error)) {
        started.set_value(error);
        return;
    }
    started.set_value(std::string());
    for (;;) {
        DoWork();
        bool handled = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            Handle(event);
            handled = true;
        }
        ForgetAnsweredBoxes();
        if (!handled) WaitForWork();
    }
}

void DesktopBackend::DoWork() {
    std::vector<std::function<void()>> work;
    std::set<HWND> painted;
    {
        std::lock_guard lock(m_mutex);
        work.swap(m_work);
        painted.swap(m_painted);
    }
    for (auto& item : work) item();
    for (HWND topLevel : painted) Present(topLevel);
}

void DesktopBackend::Present(HWND topLevel) {
    auto it = m_windows.find(topLevel);
    FrameSource* frames = CurrentFrameSource();
    if (it == m_windows.end() || !frames) return;
    it->second->Present(frames->CopyFrame(topLevel));
}

// Sleeps until another thread hands over work or the X server sends something. Events that
// Xlib has already read sit in its queue, where poll() cannot see them: they are taken first.
void DesktopBackend::WaitForWork() {
    auto* display = static_cast<Display*>(m_xDisplay);
    if (display && XPending(display) > 0) return;
    pollfd fds[2] = {{m_wake, POLLIN, 0}, {m_xFd, POLLIN, 0}};
    poll(fds, m_xFd >= 0 ? 2 : 1, -1);
    uint64_t count = 0;
    ssize_t got = read(m_wake, &count, sizeof count);
    (void)got;  // nothing to read when only the X connection woke us
}

// A window manager announces itself on the root window (_NET_SUPPORTING_WM_CHECK).
bool DesktopBackend::WindowManagerRuns() {
    auto* display = static_cast<Display*>(m_xDisplay);
    if (!display) return true;
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                                    &count, &after, &data);
    bool runs = status == Success && count == 1;
    if (data) XFree(data);
    return runs;
}

// The X connection is known once SDL has a window to tell it through.
void DesktopBackend::NoteXConnection(SDL_Window* window) {
    if (m_xDisplay || !window) return;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    m_xDisplay = info.info.x11.display;
    m_xFd = ConnectionNumber(info.info.x11.display);
}

NativeWindow* DesktopBackend::NativeOf(Uint32 windowId) {
    for (auto& [handle, window] : m_windows) {
        if (window->Id() == windowId) return window.get();
    }
    return nullptr;
}

MessageBoxWindow* DesktopBackend::BoxOf(Uint32 windowId) {
    for (auto& [ticket, box] : m_boxes) {
        if (!box->Answered() && box->Id() == windowId) return box.get();
    }
    return nullptr;
}

void DesktopBackend::ShowBox(int ticket, std::unique_ptr<MessageBoxWindow> box, HWND owner) {
    RECT area{0, 0, m_screen.cx, m_screen.cy};
    SDL_Window* ownerWindow = nullptr;
    auto it = owner ? m_windows.find(owner) : m_windows.end();
    if (it != m_windows.end() && it->second->Sdl() &&
        it->second->Placement().visibility == Visibility::Shown) {
        area = it->second->Placement().bounds;
        ownerWindow = it->second->Sdl();
    }
    if (!box->Open(area, ownerWindow)) {
        std::fprintf(stderr, "desktop display: no message box window: %s\n", SDL_GetError());
        box->Answer(0);
        return;
    }
    SDL_Window* sdl = SDL_GetWindowFromID(box->Id());
    NoteXConnection(sdl);
    m_boxes.emplace(ticket, std::move(box));
}

void DesktopBackend::ForgetAnsweredBoxes() {
    std::erase_if(m_boxes, [](const auto& entry) { return entry.second->Answered(); });
}

void DesktopBackend::Handle(const SDL_Event& event) {
    InputSink* sink = CurrentInputSink();
    Uint32 windowId = 0;
    switch (event.type) {
    case SDL_MOUSEMOTION: windowId = event.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: windowId = event.button.windowID; break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: windowId = event.key.windowID; break;
    case SDL_WINDOWEVENT: windowId = event.window.windowID; break;
    default: return;
    }
    if (MessageBoxWindow* box = BoxOf(windowId)) {
        box->Handle(event);
        return;
    }
    if (event.type == SDL_WINDOWEVENT) {
        HandleWindowEvent(event.window);
        return;
    }
    NativeWindow* window = NativeOf(windowId);
    if (!sink || !window) return;
    switch (event.type) {
    case SDL_MOUSEMOTION:
        sink->MouseMoved(window->ScreenPoint(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            sink->MouseButton(window->ScreenPoint(event.button.x, event.button.y), event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
    default:
        if (UINT key = VirtualKeyOf(event.key.keysym.sym)) sink->Key(key, event.type == SDL_KEYDOWN);
        break;
    }
}

void DesktopBackend::HandleWindowEvent(const SDL_WindowEvent& event) {
    NativeWindow* window = NativeOf(event.windowID);
    InputSink* sink = CurrentInputSink();
    if (!window) return;
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        window->Refresh();
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (sink) sink->MouseLeft();
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (window->DesktopMinimised() && sink) sink->Minimised(window->Handle());
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (window->DesktopRestored() && sink) sink->Restored(window->Handle());
        break;
    case SDL_WINDOWEVENT_CLOSE:
        if (sink) sink->CloseAsked(window->Handle());
        break;
    default:
        break;
    }
}

std::unique_ptr<Backend> StartDesktop(std::string& error) {
    auto backend = std::make_unique<DesktopBackend>();
    if (!backend->Start(error)) return nullptr;
    return backend;
}

}  // namespace qel::display
