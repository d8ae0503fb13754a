// The program as a user ends it: started, its dialog closed with Cancel, and main returning,
// so every exit handler runs. A checking build reports a leak or a late release as a failure.
#include <QApplication>
#include <QTimer>

#include "mfc/Afx.h"
#include "mfc/AfxWinMain.h"
#include "qt/QtDriver.h"

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    ce::QtDriver driver;
    ce::SetDriver(&driver);
    QTimer close;
    close.setInterval(20);
    QObject::connect(&close, &QTimer::timeout, [] {
        CWnd* main = AfxGetMainWnd();
        if (main != NULL && main->m_hWnd != NULL && ::IsWindowVisible(main->m_hWnd)) {
            ::PostMessageW(main->m_hWnd, WM_COMMAND, IDCANCEL, 0);
        }
    });
    close.start();
    int result = AfxWinMain(argc, argv);
    ce::SetDriver(nullptr);
    return result;
}
