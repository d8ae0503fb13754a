/*
 * Keeps the application object and the framework's global accessors. The constructor records the
 * object in g_app, AfxWinInit fills in its module handle, name and command line, and Run pumps
 * messages until WM_QUIT and ends in ExitInstance. OnMainWindowReady makes the main window the
 * default owner and, when there is an instance object, starts answering other copies;
 * OnMainWindowGone undoes both.
 */
#include "mfc/CWinApp.h"

#include "kernel/CePath.h"
#include "kernel/WinBase.h"
#include "mfc/CWnd.h"
#include "mfc/SingleInstance.h"
#include "user/WindowCore.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp::CWinApp(LPCTSTR appName) {
    g_app = this;
    if (appName != NULL) {
        m_strAppName = appName;
        // Points at the member's text, not at the argument, so the caller's string need not
        // outlive the constructor.
        m_pszAppName = m_strAppName;
    }
}

CWinApp::~CWinApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
    // theApp goes at exit: the one-copy mutex is held until then.
    m_pInstance.reset();
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::Run() {
    // Serves a main window made before the loop starts; without one the call returns at once.
    OnMainWindowReady();
    MSG msg{};
    while (::GetMessageW(&msg, NULL, 0, 0)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // WM_QUIT carries the exit code in wParam: after PostQuitMessage(3) the default ExitInstance
    // returns 3.
    m_nExitCode = static_cast<int>(msg.wParam);
    return ExitInstance();
}

int CWinApp::ExitInstance() {
    if (m_pInstance) {
        m_pInstance->StopListening();
    }
    return m_nExitCode;
}

void CWinApp::DoWaitCursor(int code) {
    ce::DoWaitCursor(code);
}

void CWinApp::OnMainWindowReady() {
    if (m_pMainWnd == NULL || m_pMainWnd->m_hWnd == NULL) {
        return;
    }
    // Modal dialogs made without an owner get this one.
    ce::SetMainWindow(m_pMainWnd->m_hWnd);
    // A repeated call renews the default owner above but does not listen twice.
    if (!m_pInstance || m_pInstance->IsListening()) {
        return;
    }
    m_pInstance->Listen([this] {
        // The window is looked up when a request comes, since it may have gone since Listen.
        if (m_pMainWnd != NULL && m_pMainWnd->m_hWnd != NULL) {
            ce::BringWindowFamilyToFront(m_pMainWnd->m_hWnd);
        }
    });
}

void CWinApp::OnMainWindowGone(CWnd* wnd) {
    if (m_pMainWnd != wnd) {
        return;
    }
    m_pMainWnd = NULL;
    // Needs wnd still attached, because the comparison uses its handle; CWnd::OnNcDestroy
    // therefore calls this before Detach.
    if (wnd != NULL && ce::GetMainWindow() == wnd->m_hWnd) {
        ce::SetMainWindow(NULL);
    }
    if (m_pInstance) {
        m_pInstance->StopListening();
    }
}

CWinApp* AfxGetApp() {
    return g_app;
}
CWnd* AfxGetMainWnd() {
    return g_app ? g_app->m_pMainWnd : NULL;
}

HINSTANCE AfxGetInstanceHandle() {
    return g_app && g_app->m_hInstance ? g_app->m_hInstance : ::GetModuleHandleW(NULL);
}

HINSTANCE AfxGetResourceHandle() {
    return AfxGetInstanceHandle();
}

LPCTSTR AfxGetAppName() {
    if (g_app != nullptr && g_app->m_pszAppName != NULL) {
        return g_app->m_pszAppName;
    }
    // Without an application object the executable's name serves.
    static CString fallback;
    // Worked out once; the string is static so that the returned pointer stays valid.
    if (fallback.IsEmpty()) {
        WCHAR path[MAX_PATH + 1] = {};
        if (::GetModuleFileNameW(NULL, path, MAX_PATH) != 0) {
            fallback = ce::AppNameFromModulePath(path);
        }
    }
    return fallback;
}

BOOL AfxWinInit(CWinApp* app, int argc, char** argv) {
    if (app == NULL) {
        return FALSE;
    }
    app->m_hInstance = ::GetModuleHandleW(NULL);
    // A name given to the constructor wins over the file name.
    if (app->m_pszAppName == NULL) {
        WCHAR path[MAX_PATH + 1] = {};
        DWORD length = ::GetModuleFileNameW(NULL, path, MAX_PATH);
        if (length == 0) {
            return FALSE;
        }
        app->m_strAppName = ce::AppNameFromModulePath(path);
        if (app->m_strAppName.IsEmpty()) {
            return FALSE;
        }
        app->m_pszAppName = app->m_strAppName;
    }
    app->m_strCmdLine.clear();
    for (int i = 1; i < argc && argv != nullptr; ++i) {
        if (i > 1) {
            app->m_strCmdLine += u' ';
        }
        app->m_strCmdLine += ce::Utf8ToUtf16(argv[i] ? argv[i] : "");
    }
    // Taken after the last append, because a growing string may move its buffer.
    app->m_lpCmdLine = app->m_strCmdLine.data();
    return TRUE;
}

namespace ce {

CString AppNameFromModulePath(LPCTSTR modulePath) {
    std::u16string path = modulePath ? modulePath : u"";
    std::size_t slash = path.find_last_of(u"\\/");
    std::u16string name = slash == std::u16string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of(u'.');
    // A leading dot is part of the name: ".tool" stays whole, while "/opt/calc.exe" gives "calc"
    // and then "Calc".
    if (dot != std::u16string::npos && dot > 0) {
        name.erase(dot);
    }
    bool lowerAscii = !name.empty();
    for (char16_t c : name) {
        if (c >= 0x80 || (c >= u'A' && c <= u'Z')) {
            lowerAscii = false;
        }
    }
    if (lowerAscii && name[0] >= u'a' && name[0] <= u'z') {
        name[0] = static_cast<char16_t>(name[0] - u'a' + u'A');
    }
    return CString(name.c_str(), static_cast<int>(name.size()));
}

} // namespace ce
