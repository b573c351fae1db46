// Drawing and answering a message box on the desktop.
#include "message_box_window.h"

#include <algorithm>
#include <string>

#include "desktop_keys.h"
#include "win32/cp936.h"
#include "win32/gdi.h"

namespace qel::display {
namespace {

// Lays out, paints and answers a modal box in its own SDL window. The constructor measures the
// text and fixes the size and button rectangles, which painting and hit testing then share. Open
// makes the window; after that, events passed to Handle update the hovered and pressed indexes,
// repaint, or end in Answer. Answer is the one place that runs the callback, and it destroys the
// window first. Painting goes through a GDI surface that is then copied to the SDL window.
constexpr int kCaptionHeight = 26;
constexpr int kMargin = 18;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 8;
constexpr int kMaxTextWidth = 420;
constexpr int kMinWidth = 220;

// Text that does not convert is passed on as its UTF-8 bytes, so something is still drawn.
std::string Cp936(const std::string& utf8) {
    std::string out;
    return Utf8ToCp936(utf8, out) ? out : utf8;
}

// A negative height asks for the character height, without internal leading: 12 pixels at 96 dpi
// is 9 points. The caller deletes the font.
HFONT SongFont(int weight) {
    return CreateFontA(-12, 0, 0, 0, weight, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, VARIABLE_PITCH, kSongFace);
}

// Text in a rectangle of a DC, in one colour, with the given DrawText format.
void Write(HDC dc, const std::string& utf8, RECT rect, COLORREF colour, UINT format, int weight = FW_NORMAL) {
    std::string text = Cp936(utf8);
    HFONT font = SongFont(weight);
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    SetBkMode(dc, TRANSPARENT);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
    // A font must not be deleted while a DC has it selected, so the old one goes back first.
    SelectObject(dc, old);
    DeleteObject(font);
}

// The rectangle the text takes when broken into lines no wider than width.
RECT MeasureText(const std::string& utf8, int width) {
    Surface scratch;
    // DT_CALCRECT draws nothing, so one pixel is enough to get a DC for measuring.
    scratch.Resize(1, 1);
    HDC dc = CreateSurfaceDC(&scratch, POINT{0, 0}, RECT{0, 0, 1, 1});
    std::string text = Cp936(utf8);
    HFONT font = SongFont(FW_NORMAL);
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, width, 0};
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return rect;
}

void Fill(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void Frame(HDC dc, RECT rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FrameRect(dc, &rect, brush);
    DeleteObject(brush);
}

}  // namespace

MessageBoxWindow::MessageBoxWindow(MessageBoxRequest request, std::function<void(int)> answered)
    : m_request{std::move(request)}, m_onAnswer{std::move(answered)} {
    // With at least one button, the front() used for Return and Space is valid, and the width sum
    // in Layout does not go negative.
    if (m_request.buttons.empty()) m_request.buttons.push_back(MessageBoxButton{"OK", 1});
    Layout();
}

MessageBoxWindow::~MessageBoxWindow() {
    if (m_window) SDL_DestroyWindow(m_window);
}

// Runs once, as the request does not change afterwards. Two buttons take 2 * 75 + 8 = 158, or 194
// with margins, so a short text leaves the width at 220 and the buttons start at x = 31 and 114.
// Three take 241, or 277 with margins, and widen the box.
void MessageBoxWindow::Layout() {
    RECT text = MeasureText(m_request.text, kMaxTextWidth);
    // The huge width keeps the caption from wrapping, so the result is the width of its unbroken
    // line.
    RECT caption = MeasureText(m_request.caption, 10000);
    int buttons = static_cast<int>(m_request.buttons.size());
    int buttonsWidth = buttons * kButtonWidth + (buttons - 1) * kButtonGap;
    int width = std::max({kMinWidth, int(text.right) + 2 * kMargin, buttonsWidth + 2 * kMargin,
                          int(caption.right) + 2 * kMargin});
    int textTop = kCaptionHeight + kMargin;
    // Empty or very low text still reserves 12 pixels, which keeps the buttons clear of the
    // caption bar.
    int buttonsTop = textTop + std::max(12, int(text.bottom)) + kMargin;
    m_size = SIZE{width, buttonsTop + kButtonHeight + 12};
    m_textRect = RECT{kMargin, textTop, width - kMargin, textTop + text.bottom};
    int left = (width - buttonsWidth) / 2;
    m_buttonRects.clear();
    for (int i = 0; i < buttons; ++i) {
        int x = left + i * (kButtonWidth + kButtonGap);
        m_buttonRects.push_back(RECT{x, buttonsTop, x + kButtonWidth, buttonsTop + kButtonHeight});
    }
}

// On failure the callback has not run; Answer can still be called, as it copes with a missing
// window. A box larger than the area would get a negative position, so that is raised to 0: 456
// wide on a 400 wide area at 0 gives -28, then 0.
bool MessageBoxWindow::Open(const RECT& area, SDL_Window* owner) {
    int x = area.left + ((area.right - area.left) - m_size.cx) / 2;
    int y = area.top + ((area.bottom - area.top) - m_size.cy) / 2;
    m_window = SDL_CreateWindow(m_request.caption.c_str(), std::max(0, x), std::max(0, y), m_size.cx, m_size.cy,
                                SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (!m_window) return false;
    if (owner) SDL_SetWindowModalFor(m_window, owner);
    SDL_RaiseWindow(m_window);
    SDL_SetWindowInputFocus(m_window);
    Redraw();
    return true;
}

void MessageBoxWindow::Draw(Surface& surface) const {
    surface.Resize(m_size.cx, m_size.cy);
    HDC dc = CreateSurfaceDC(&surface, POINT{0, 0}, RECT{0, 0, m_size.cx, m_size.cy});
    Fill(dc, RECT{0, 0, m_size.cx, m_size.cy}, RGB(248, 250, 252));
    Fill(dc, RECT{0, 0, m_size.cx, kCaptionHeight}, RGB(38, 104, 178));
    Write(dc, m_request.caption, RECT{10, 0, m_size.cx - 10, kCaptionHeight}, RGB(255, 255, 255),
          DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX, FW_BOLD);
    Write(dc, m_request.text, m_textRect, RGB(0, 0, 0), DT_WORDBREAK | DT_NOPREFIX);
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        const RECT& r = m_buttonRects[i];
        // A held button looks pressed only while the pointer is over it, so dragging off shows
        // that releasing there will not choose it.
        bool pressed = static_cast<int>(i) == m_pressed && m_pressed == m_hover;
        bool hover = static_cast<int>(i) == m_hover;
        Fill(dc, r, pressed ? RGB(196, 220, 246) : hover ? RGB(229, 241, 251) : RGB(225, 225, 225));
        Frame(dc, r, hover || i == 0 ? RGB(0, 120, 215) : RGB(173, 173, 173));
        RECT label = r;
        if (pressed) OffsetRect(&label, 1, 1);
        // Labels leave out DT_NOPREFIX, so "&" marks an access key here, while the caption and
        // text show it literally.
        Write(dc, m_request.buttons[i].label, label, RGB(0, 0, 0), DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
    // The outer border comes last, or the caption fill would cover part of it.
    Frame(dc, RECT{0, 0, m_size.cx, m_size.cy}, RGB(30, 84, 150));
    DeleteDC(dc);
}

void MessageBoxWindow::Redraw() {
    if (!m_window) return;
    Surface surface;
    Draw(surface);
    SDL_Surface* target = SDL_GetWindowSurface(m_window);
    // The SDL surface borrows the pixels without copying them, so the local surface must outlive
    // it. The pitch is 4 bytes per pixel.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(surface.pixels.data(), surface.width, surface.height, 32,
                                                             surface.width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (target && source) {
        // SDL blends surfaces with an alpha channel by default; this copies the pixels whatever
        // their alpha.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(m_window);
    }
    if (source) SDL_FreeSurface(source);
}

// Right and bottom edges are outside, as in GDI rectangles. The gaps between buttons give -1.
int MessageBoxWindow::ButtonAt(int x, int y) const {
    for (size_t i = 0; i < m_buttonRects.size(); ++i) {
        const RECT& r = m_buttonRects[i];
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

bool MessageBoxWindow::Handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEMOTION: {
        int hover = ButtonAt(event.motion.x, event.motion.y);
        // Motion events come in great numbers, so the box is repainted only when the hovered
        // button changes.
        if (hover != m_hover) {
            m_hover = hover;
            Redraw();
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT) {
            // Setting the hover as well lets a press without an earlier motion event show as
            // pressed.
            m_pressed = m_hover = ButtonAt(event.button.x, event.button.y);
            Redraw();
        }
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT) {
            int released = ButtonAt(event.button.x, event.button.y);
            int pressed = m_pressed;
            m_pressed = -1;
            // A press and a release both outside the buttons are equal at -1, so the range check
            // is needed before indexing.
            if (released >= 0 && released == pressed) {
                Answer(m_request.buttons[static_cast<size_t>(released)].answer);
            } else {
                Redraw();
            }
        }
        break;
    case SDL_KEYDOWN: {
        UINT key = VirtualKeyOf(event.key.keysym.sym);
        if (key == kKeyReturn || key == kKeySpace) Answer(m_request.buttons.front().answer);
        if (key == kKeyEscape && m_request.escapeAnswer != 0) Answer(m_request.escapeAnswer);
        break;
    }
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Redraw();
        // Without an escape answer, a close request is ignored and the box stays until a button is
        // chosen.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE && m_request.escapeAnswer != 0) Answer(m_request.escapeAnswer);
        break;
    default:
        break;
    }
    return m_answered;
}

// The flag is set before the callback, so a second or nested call returns at once. The window is
// already gone when the callback runs, on the calling thread.
void MessageBoxWindow::Answer(int answer) {
    if (m_answered) return;
    m_answered = true;
    if (m_window) {
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_onAnswer(answer);
}

}  // namespace qel::display
