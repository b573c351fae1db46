// Skinned button faces: a state out of a BMP strip, or a plain face.
#include "button_strip.h"

#include <algorithm>

#include "win32/paths.h"

namespace qel::skin {
// Holds a bitmap of equally wide button faces side by side, one per state, and copies the one
// asked for onto a DC; a separate function draws a plain face and label with GDI. Load clears
// first, so a null path, a failed load or an image with less than one column per state leaves no
// image behind.
bool ButtonStrip::Load(LPCSTR win32Path) {
    Clear();
    std::string path;
    if (!win32Path || !MapPath(win32Path, path)) return false;
    Surface image;
    if (!LoadSurfaceBmp(path.c_str(), image) || image.width < kStripStates) return false;
    m_image = std::move(image);
    m_stateWidth = m_image.width / kStripStates;
    return true;
}

void ButtonStrip::Clear() {
    m_image = Surface{};
    m_stateWidth = 0;
}

void ButtonStrip::Draw(HDC hdc, const RECT& client, ButtonState state) const {
    if (Empty()) return;
    // The state's numeric value is its place in the strip: with 75-pixel states, value 2 starts at
    // x = 150.
    int left = static_cast<int>(state) * m_stateWidth;
    // Faces are cropped, not stretched: a 75-pixel state in a 60-pixel client shows its left 60
    // columns.
    int width = std::min<int>(m_stateWidth, client.right - client.left);
    int height = std::min<int>(m_image.height, client.bottom - client.top);
    RECT source{left, 0, left + width, height};
    CopySurfaceKeyed(hdc, client.left, client.top, m_image, source, kTransparentColour);
}

void DrawPlainButton(HDC hdc, const RECT& client, ButtonState state, LPCSTR text, HFONT font) {
    HBRUSH face = CreateSolidBrush(state == ButtonState::Pressed ? RGB(204, 228, 247) : RGB(240, 240, 240));
    HBRUSH frame = CreateSolidBrush(state == ButtonState::Hover ? RGB(0, 120, 215) : RGB(112, 112, 112));
    FillRect(hdc, &client, face);
    FrameRect(hdc, &client, frame);
    DeleteObject(face);
    DeleteObject(frame);
    if (!text || !*text) return;
    // A null font leaves the DC's current font in use, and then there is none to put back.
    HGDIOBJ oldFont = font ? SelectObject(hdc, font) : nullptr;
    int oldMode = SetBkMode(hdc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(hdc, state == ButtonState::Disabled ? RGB(160, 160, 160) : RGB(0, 0, 0));
    RECT r = client;
    if (state == ButtonState::Pressed) OffsetRect(&r, 1, 1);
    DrawTextA(hdc, text, -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    SetTextColor(hdc, oldColour);
    SetBkMode(hdc, oldMode);
    if (oldFont) SelectObject(hdc, oldFont);
}
}  // namespace qel::skin
