// CDialog: a dialog made from a template of the module's resources (found through the
// resource chain, afx/extension.h), modeless, with Create. Creation runs OnInitDialog, whose
// default binds the controls through DoDataExchange. IDOK and IDCANCEL commands (Enter and
// Escape through IsDialogMessage in PreTranslateMessage) go to the virtual OnOK and OnCancel,
// whose defaults end the dialog: it is hidden, not destroyed. The dialog's thread only.
#pragma once

#include "afx/cwnd.h"

// What DoDataExchange works on: the dialog, and the direction of the exchange.
class QEL_API CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate) : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}
    BOOL m_bSaveAndValidate;
    CWnd* m_pDlgWnd;
};

// Binds control nIDC of the dialog to rControl (subclasses it) the first time it runs.
QEL_API void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);

class QEL_API CDialog : public CWnd {
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    virtual BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr, HINSTANCE hInst = nullptr);
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    virtual void OnOK();
    virtual void OnCancel();

    LPCSTR m_lpszTemplateName{nullptr};
    UINT m_nIDHelp{0};
    CWnd* m_pParentWnd{nullptr};

    DECLARE_MESSAGE_MAP()
};

// The dialog procedure of framework dialogs: WM_INITDIALOG goes to OnInitDialog.
QEL_EXTERN_C QEL_API INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
