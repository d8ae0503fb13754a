/*
 * Takes the application object from start-up to exit code: initialisation first, then the
 * single-instance claim, then InitInstance and Run.
 */
#include "mfc/AfxWinMain.h"

#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "mfc/SingleInstance.h"

int AfxWinMain(int argc, char** argv) {
    CWinApp* app = AfxGetApp();
    if (app == NULL || !AfxWinInit(app, argc, argv)) {
        return -1;
    }
    auto instance =
        std::make_unique<ce::SingleInstance>(ce::SingleInstance::NameOfThisExecutable());
    if (!instance->Claim()) {
        return -1;
    }
    // The application keeps the claim from here on.
    app->m_pInstance = std::move(instance);
    if (app->InitInstance()) {
        return app->Run();
    }
    // InitInstance may fail after making a window.
    if (app->m_pMainWnd != NULL && app->m_pMainWnd->m_hWnd != NULL) {
        app->m_pMainWnd->DestroyWindow();
    }
    return app->ExitInstance();
}
