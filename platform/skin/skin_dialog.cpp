// Skinned dialogs.
#include "skin/skin_dialog.h"

#include "afx/dc.h"

CSkinWndObject::~CSkinWndObject() = default;

BEGIN_MESSAGE_MAP(CSkinDialog, CDialog)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSkinDialog::CSkinDialog(UINT nIDTemplate, CWnd* pParentWnd) : CDialog(nIDTemplate, pParentWnd) {}
CSkinDialog::~CSkinDialog() = default;

BOOL CSkinDialog::OnInitDialog() {
    // The base result is dropped: TRUE lets the dialog manager set the default focus, so an
    // override that sets focus itself must return FALSE.
    CDialog::OnInitDialog();
    return TRUE;
}

BOOL CSkinDialog::OnEraseBkgnd(CDC* pDC) {
    if (!pDC) return FALSE;
    RECT client{};
    GetClientRect(&client);
    pDC->FillSolidRect(&client, kBackgroundColour);
    // TRUE reports the background as erased, so no default erase follows.
    return TRUE;
}

CSkinDialogEx::CSkinDialogEx(UINT nIDTemplate, CWnd* pParentWnd) : CSkinDialog(nIDTemplate, pParentWnd) {}
CSkinDialogEx::~CSkinDialogEx() = default;
