// Skinned push buttons: the strip's state image, or the plain face.
#include "skin/skin_button.h"

#include "afx/dc.h"
#include "button_strip.h"

using qel::skin::ButtonState;

BEGIN_MESSAGE_MAP(CSkinButton, CButton)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CSkinButton::CSkinButton() : m_pStrip{std::make_unique<qel::skin::ButtonStrip>()} {}
CSkinButton::~CSkinButton() = default;

bool CSkinButton::SetButtonImage(LPCSTR pszFileName, bool bResizeToImage) {
    bool loaded = m_pStrip->Load(pszFileName);
    if (loaded && bResizeToImage) ResizeToImage();
    // Repaints after a failed load too, since the face may then change from the strip to the plain
    // one.
    if (m_hWnd) Invalidate(FALSE);
    return loaded;
}

bool CSkinButton::HasButtonImage() const { return !m_pStrip->Empty(); }

void CSkinButton::ResizeToImage() {
    // Without a window there is nothing to resize, and the request is not remembered:
    // bResizeToImage takes effect only when the window exists at the time of the call.
    if (!m_hWnd) return;
    SIZE size = m_pStrip->StateSize();
    SetWindowPos(nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER);
}

void CSkinButton::OnPaint() {
    CPaintDC dc(this);
    RECT client{};
    GetClientRect(&client);
    UINT state = GetState();
    // The first match wins: disabled, then pressed, then hover or focus. A focused button held
    // down has BST_PUSHED (4) and BST_FOCUS (8) set, state 12, and is drawn pressed.
    ButtonState look = !IsWindowEnabled()                         ? ButtonState::Disabled
                       : (state & BST_PUSHED)                     ? ButtonState::Pressed
                       : (m_bHovering || (state & BST_FOCUS))     ? ButtonState::Hover
                                                                  : ButtonState::Normal;
    if (!m_pStrip->Empty()) {
        m_pStrip->Draw(dc.m_hDC, client, look);
        return;
    }
    CString text;
    GetWindowText(text);
    CFont* font = GetFont();
    qel::skin::DrawPlainButton(dc.m_hDC, client, look, text, font ? static_cast<HFONT>(font->m_hObject) : nullptr);
}

// The strip paints the whole face; its transparent pixels keep the dialog's.
BOOL CSkinButton::OnEraseBkgnd(CDC*) { return TRUE; }

void CSkinButton::OnMouseMove(UINT, CPoint) {
    // Only the first move after entering repaints; later ones return here until OnMouseLeave
    // clears the flag.
    if (m_bHovering) return;
    m_bHovering = true;
    Invalidate(FALSE);
}

void CSkinButton::OnMouseLeave() {
    m_bHovering = false;
    Invalidate(FALSE);
}
