/*
 * Runs a modal dialog from a template and ties its window to this object. DoModal finds an owner
 * and enters the system's dialog loop; on WM_INITDIALOG, AfxDlgProc passes control to
 * HandleInitDialog, which makes the menu bar, calls OnInitDialog and places the window. UpdateData
 * exchanges data at the start and again on OK. EndDialog ends the loop, and DoModal then cleans
 * up.
 */
#include "mfc/CDialog.h"

#include "mfc/CDataExchange.h"
#include "mfc/CWinApp.h"
#include "user/WindowCore.h"

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_nIDTemplate(templateId), m_pParentWnd(parent) {
    m_sai.cbSize = sizeof(m_sai);
}

CDialog::~CDialog() {
    DestroyMenuBar();
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, OnOK)
ON_COMMAND(IDCANCEL, OnCancel)
ON_WM_ACTIVATE()
ON_WM_SETTINGCHANGE()
ON_WM_DESTROY()
END_MESSAGE_MAP()

HWND CDialog::FindOwner() const {
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : NULL;
    if (owner == NULL) {
        CWnd* main = AfxGetMainWnd();
        // The main window may be this very dialog, which cannot own itself.
        if (main != NULL && main != this && main->m_hWnd != NULL && ::IsWindow(main->m_hWnd)) {
            owner = main->m_hWnd;
        }
    }
    // Owners are top-level windows, so a child gives way to its nearest ancestor that is not one.
    while (owner != NULL && (::GetWindowLongW(owner, GWL_STYLE) & WS_CHILD) != 0) {
        owner = ::GetParent(owner);
    }
    return owner;
}

INT_PTR CDialog::DoModal() {
    if (m_hWnd != NULL) {
        return -1;
    }
    const DLGTEMPLATE_DATA* dialogTemplate =
        ce::FindDialogResource(static_cast<int>(m_nIDTemplate));
    if (dialogTemplate == nullptr) {
        return -1;
    }
    HWND owner = FindOwner();
    ExpectWindow();
    INT_PTR result = ::DialogBoxIndirectParamW(AfxGetResourceHandle(), dialogTemplate, owner,
                                               AfxDlgProc, reinterpret_cast<LPARAM>(this));
    // Paired with ExpectWindow above, so that no expectation outlasts this call if creation
    // failed.
    CancelExpectedWindow(this);
    DestroyMenuBar();
    // A handle left from a destroyed window would make the next DoModal return -1.
    if (m_hWnd != NULL && !::IsWindow(m_hWnd)) {
        Detach();
    }
    return result;
}

INT_PTR CALLBACK AfxDlgProc(HWND hwnd, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_INITDIALOG) {
        return FALSE;
    }
    CDialog* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (dialog == nullptr) {
        // The window was made without the create hook: take it over now.
        dialog = reinterpret_cast<CDialog*>(lParam);
        // An object that already has a window is not bound to a second one.
        if (dialog == nullptr || dialog->m_hWnd != NULL) {
            return TRUE;
        }
        dialog->TakeOver(hwnd);
    }
    return dialog->HandleInitDialog();
}

void CDialog::TakeOver(HWND hwnd) {
    CancelExpectedWindow(this);
    HookWindow(hwnd);
}

INT_PTR CDialog::HandleInitDialog() {
    if (m_hWndMenuBar == NULL) {
        SHMENUBARINFO menuBar{};
        menuBar.cbSize = sizeof(menuBar);
        menuBar.hwndParent = m_hWnd;
        menuBar.dwFlags = SHCMBF_EMPTYBAR;
        menuBar.hInstRes = AfxGetResourceHandle();
        if (SHCreateMenuBar(&menuBar)) {
            m_hWndMenuBar = menuBar.hwndMB;
        }
    }
    // Taken before OnInitDialog, to tell afterwards whether it moved or resized the window.
    RECT before{};
    ::GetWindowRect(m_hWnd, &before);
    BOOL result = OnInitDialog();
    // OnInitDialog can end with the window gone; the steps below need it.
    if (m_hWnd == NULL) {
        return result;
    }
    if (!m_bFullScreen) {
        RECT after{};
        ::GetWindowRect(m_hWnd, &after);
        if (::EqualRect(&before, &after)) {
            CenterWindow();
        }
    }
    // Reported last, once the dialog is initialised and placed.
    if (CWinApp* app = AfxGetApp(); app != NULL && app->m_pMainWnd == this) {
        app->OnMainWindowReady();
    }
    return result;
}

void CDialog::DestroyMenuBar() {
    HWND menuBar = m_hWndMenuBar;
    // Cleared before the bar is destroyed, so a repeated call does nothing; OnDestroy, DoModal and
    // the destructor all come here.
    m_hWndMenuBar = NULL;
    if (menuBar != NULL && ::IsWindow(menuBar)) {
        SHDestroyMenuBar(menuBar);
    }
}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    if (m_bFullScreen) {
        SHINITDLGINFO info{};
        info.dwMask = SHIDIM_FLAGS;
        info.hDlg = m_hWnd;
        info.dwFlags = SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN;
        SHInitDialog(&info);
    }
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) {
        return;
    }
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::EndDialog(int result) {
    if (m_hWnd != NULL) {
        ::EndDialog(m_hWnd, result);
    }
}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    if (m_hWnd == NULL) {
        return FALSE;
    }
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::OnActivate(UINT, CWnd*, BOOL) {
    // The shell call takes the message's raw parameters, hence m_current and not the decoded
    // arguments.
    SHHandleWMActivate(m_hWnd, m_current.wParam, m_current.lParam, &m_sai, FALSE);
    Default();
}

void CDialog::OnSettingChange(UINT, LPCTSTR) {
    SHHandleWMSettingChange(m_hWnd, m_current.wParam, m_current.lParam, &m_sai);
    Default();
}

void CDialog::OnDestroy() {
    DestroyMenuBar();
    CWnd::OnDestroy();
}
