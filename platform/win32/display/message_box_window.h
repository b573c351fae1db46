// A message box on the desktop: a frameless native window with a caption bar, the text and a
// row of buttons, drawn with the platform's GDI in 9-point "宋体", modal for its owner's
// native window. The first button is the default (Return, Space); Escape gives the request's
// escape answer. Display thread only; owns its SDL window; answers once.
#pragma once

#include <SDL2/SDL.h>

#include <functional>
#include <vector>

#include "display/display.h"

namespace qel::display {

class MessageBoxWindow {
public:
    MessageBoxWindow(MessageBoxRequest request, std::function<void(int)> answered);
    ~MessageBoxWindow();
    MessageBoxWindow(const MessageBoxWindow&) = delete;
    MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

    // Makes and shows the window centred on area, modal for owner (may be null).
    bool Open(const RECT& area, SDL_Window* owner);
    Uint32 Id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }
    // Mouse and keys of this window; true once the box is answered.
    bool Handle(const SDL_Event& event);
    void Redraw();
    // Gives the answer (once) and takes the window away.
    void Answer(int answer);
    bool Answered() const { return m_answered; }

private:
    void Layout();
    void Draw(Surface& surface) const;
    int ButtonAt(int x, int y) const;

    MessageBoxRequest m_request;
    std::function<void(int)> m_onAnswer;
    SDL_Window* m_window{nullptr};
    SIZE m_size{};
    RECT m_textRect{};
    std::vector<RECT> m_buttonRects;
    int m_hover{-1};
    int m_pressed{-1};
    bool m_answered{false};
};

}  // namespace qel::display
