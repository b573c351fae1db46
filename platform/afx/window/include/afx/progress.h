// CProgressCtrl: the "msctls_progress32" control, bound to a dialog's control by DDX_Control.
// Its users drive it with the control's messages (PBM_SETPOS, PBM_SETBARCOLOR, CCM_SETBKCOLOR)
// through SendMessage. The control's thread only.
#pragma once

#include "afx/cwnd.h"

class QEL_API CProgressCtrl : public CWnd {
public:
    CProgressCtrl() = default;
    ~CProgressCtrl() override;
};
