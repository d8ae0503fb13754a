// The application object and the global accessors of the framework.
#pragma once

#include <memory>
#include <string>

#include "mfc/CCmdTarget.h"
#include "mfc/CString.h"

class CWnd;

namespace ce {
class SingleInstance;
}

class CWinApp : public CCmdTarget {
  public:
    // NULL: the name comes from the executable's file name at module initialisation.
    explicit CWinApp(LPCTSTR appName = NULL);
    ~CWinApp() override;

    LPCTSTR m_pszAppName = NULL;
    CWnd* m_pMainWnd = NULL;
    HINSTANCE m_hInstance = NULL;
    LPTSTR m_lpCmdLine = NULL;
    int m_nCmdShow = SW_SHOWNORMAL;

    virtual BOOL InitInstance();
    // Message loop until WM_QUIT, then ExitInstance.
    virtual int Run();
    virtual int ExitInstance();

    // 1 and -1 move the wait-cursor count, 0 restores the cursor it calls for.
    virtual void DoWaitCursor(int code);

    // Called once the main window exists: other copies may now find this one.
    void OnMainWindowReady();
    // Called when the main window's window is destroyed.
    void OnMainWindowGone(CWnd* wnd);

  protected:
    DECLARE_MESSAGE_MAP()

  private:
    friend BOOL AfxWinInit(CWinApp* app, int argc, char** argv);
    friend int AfxWinMain(int argc, char** argv);
    CString m_strAppName;
    std::u16string m_strCmdLine;
    int m_nExitCode = 0;
    std::unique_ptr<ce::SingleInstance> m_pInstance;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
LPCTSTR AfxGetAppName();

// Module initialisation: handles, application name, command line. FALSE on failure.
BOOL AfxWinInit(CWinApp* app, int argc, char** argv);

namespace ce {
// The application name an executable path gives: its file name without directory and
// extension, with the first letter capitalised when the name is all lower-case ASCII.
CString AppNameFromModulePath(LPCTSTR modulePath);
} // namespace ce
