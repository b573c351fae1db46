// Internal: the look of a skinned push button. A strip is a BMP of four equal state images
// side by side (normal, hover/focus, pressed, disabled); magenta, RGB(255, 0, 255), is
// transparent. Without a strip a button draws a plain face with its text. Paint thread only.
#pragma once

#include "win32/windows.h"

namespace qel::skin {
enum class ButtonState { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

inline constexpr int kStripStates = 4;
inline constexpr COLORREF kTransparentColour = RGB(255, 0, 255);

class ButtonStrip {
public:
    // Loads a strip from a Win32 path; on failure the strip is empty.
    bool Load(LPCSTR win32Path);
    void Clear();
    bool Empty() const { return m_stateWidth == 0; }
    SIZE StateSize() const { return SIZE{m_stateWidth, m_image.height}; }
    // Draws one state with its top-left at the client's top-left, 1:1, clipped to client.
    void Draw(HDC hdc, const RECT& client, ButtonState state) const;

private:
    Surface m_image;
    int m_stateWidth{0};
};

// The plain face: a light fill, a dark frame, the text centred (pressed: shifted by a pixel,
// disabled: grey).
void DrawPlainButton(HDC hdc, const RECT& client, ButtonState state, LPCSTR text, HFONT font);
}  // namespace qel::skin
