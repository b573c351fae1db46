// CButton: a push button control. A derived class may paint it itself: every message,
// WM_PAINT included, reaches the derived class's message map first, and the control's own
// painting runs only through Default(). The click still sends BN_CLICKED to the parent
// from the control's own mouse handling, so a derived class that maps WM_LBUTTONDOWN or
// WM_LBUTTONUP calls the base handler (Default) to keep it. The button's thread only.
#pragma once

#include "afx/cwnd.h"

class QEL_API CButton : public CWnd {
public:
    CButton() = default;
    ~CButton() override;

    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    UINT GetState() const;
};
