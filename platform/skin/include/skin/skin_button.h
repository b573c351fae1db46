// CSkinButton: a push button that paints itself from a BMP strip.
//
// Strip layout: four state images of equal width side by side, left to right: normal,
// hover/focus, pressed, disabled; each state is a quarter of the bitmap's width and its whole
// height. Magenta, RGB(255, 0, 255), is transparent: the dialog's pixels show through. A
// state is drawn 1:1 from the button's top-left corner. With bResizeToImage the button is
// resized to one state's size when the strip loads; otherwise it keeps its size.
//
// Without a strip (never set, or a file that failed to load) the button draws a plain face
// with its text. The click reaches the parent as BN_CLICKED as for any push button. The
// button's thread only.
#pragma once

#include <memory>

#include "afx/button.h"
#include "skin/skin_wnd_object.h"

namespace qel::skin {
class ButtonStrip;
}

class QEL_API CSkinButton : public CButton, public CSkinWndObject {
public:
    CSkinButton();
    ~CSkinButton() override;

    // The button's look from the BMP file (a Win32 path); false when it cannot be read, and
    // the button draws its plain face.
    bool SetButtonImage(LPCSTR pszFileName, bool bResizeToImage);
    bool HasButtonImage() const;

protected:
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnMouseLeave();

    DECLARE_MESSAGE_MAP()

private:
    void ResizeToImage();

    std::unique_ptr<qel::skin::ButtonStrip> m_pStrip;
    bool m_bHovering{false};
};
