// Skinned dialogs. CSkinDialog is a CDialog whose background, where its owner paints no
// image over it, is a plain skin colour (its WM_ERASEBKGND); CSkinDialogEx is the form a
// window class derives from, made from a template id and a parent. OnInitDialog runs the
// dialog's own initialisation (binding the controls through DoDataExchange). The dialog's
// thread only.
#pragma once

#include "afx/dialog.h"
#include "skin/skin_wnd_object.h"

class QEL_API CSkinDialog : public CDialog, public CSkinWndObject {
public:
    explicit CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CSkinDialog() override;

    BOOL OnInitDialog() override;

    // The plain colour of a skinned dialog's background.
    static constexpr COLORREF kBackgroundColour = RGB(233, 244, 255);

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);

    DECLARE_MESSAGE_MAP()
};

class QEL_API CSkinDialogEx : public CSkinDialog {
public:
    explicit CSkinDialogEx(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CSkinDialogEx() override;
};
