// CDialog: creation from the resource chain, initialisation, OK and Cancel.
#include "afx/dialog.h"

#include "afx/extension.h"
#include "afx/winthread.h"

namespace {

// Creates a modeless dialog from a template resource and carries it through to OK or Cancel.
// Create finds the template and its module, and CreateIndirect binds this object to the window
// while Windows builds it, so that AfxDlgProc can find the object at WM_INITDIALOG and run
// OnInitDialog. From there UpdateData drives DoDataExchange, with FALSE at the start and TRUE on
// OK.
LPCDLGTEMPLATEA FindTemplate(LPCSTR name, HINSTANCE& module) {
    module = AfxFindResourceHandle(name, RT_DIALOG);
    // A null module would make FindResourceA search the program's own executable, so it counts as
    // not found.
    HRSRC resource = module ? FindResourceA(module, name, RT_DIALOG) : nullptr;
    if (!resource) return nullptr;
    return static_cast<LPCDLGTEMPLATEA>(LockResource(LoadResource(module, resource)));
}

}  // namespace

// OnOK and OnCancel are virtual, so these member pointers reach a derived class's override without
// a map entry of its own.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, &CDialog::OnOK)
    ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
    // The exchange can run many times, at the start and again on OK; a control already bound is
    // left alone.
    if (!pDX || rControl.m_hWnd) return;
    rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
    if (message != WM_INITDIALOG) return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
    return dialog ? dialog->OnInitDialog() : TRUE;
}

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_lpszTemplateName(MAKEINTRESOURCEA(nIDTemplate)), m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    m_nIDHelp = nIDTemplate;
    return Create(MAKEINTRESOURCEA(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    m_lpszTemplateName = lpszTemplateName;
    HINSTANCE module = nullptr;
    LPCDLGTEMPLATEA dlg = FindTemplate(lpszTemplateName, module);
    return dlg ? CreateIndirect(dlg, pParentWnd, module) : FALSE;
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd, HINSTANCE hInst) {
    if (m_hWnd || !lpDialogTemplate) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    // The hook is set just before creation because WM_INITDIALOG arrives inside the call. It is
    // removed right after, so that a failed creation does not bind some later window to this
    // object.
    qel::afx::HookWindowCreate(this);
    HWND hWnd = CreateDialogIndirectParamA(hInst ? hInst : AfxGetResourceHandle(), lpDialogTemplate, parent,
                                           AfxDlgProc, 0);
    qel::afx::UnhookWindowCreate();
    return hWnd && m_hWnd == hWnd;
}

void CDialog::EndDialog(int nResult) { ::EndDialog(m_hWnd, nResult); }

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

// Keys go to the dialog manager, which makes Enter and Escape the OK and Cancel commands.
BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    if (!m_hWnd || !pMsg || pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    if (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)) return FALSE;
    return ::IsDialogMessageA(m_hWnd, pMsg);
}
