// The program on a display that its test takes away: it brings the dialog to the state named
// by its argument (idle, box: the no-match box up, about: the About box up), says "ready" on
// its output, and then runs on until Qt finds the display gone.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <string>

#include "mfc/Afx.h"
#include "mfc/AfxWinMain.h"
#include "qt/QtDriver.h"
#include "res/resource.h"

namespace {

bool Reached(const std::string& state, HWND main) {
    if (state == "box") {
        return ce::QtDriver::Instance()->ActiveMessageBox() != nullptr;
    }
    if (state == "about") {
        HWND active = ::GetActiveWindow();
        return active != NULL && active != main && ::IsWindowVisible(active);
    }
    return true;
}

void Begin(const std::string& state, HWND main) {
    if (state == "box") {
        ::SetDlgItemTextW(main, IDC_DONG, u"없는동");
        ::PostMessageW(main, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(main, IDC_SEARCH)));
    } else if (state == "about") {
        // The box runs its own loop inside this call, as after a double tap on the list.
        QMetaObject::invokeMethod(
            qApp,
            [main] {
                NMHDR hdr{::GetDlgItem(main, IDC_RESULTS), static_cast<UINT_PTR>(IDC_RESULTS),
                          static_cast<UINT>(NM_DBLCLK)};
                ::SendMessageW(main, WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&hdr));
            },
            Qt::QueuedConnection);
    }
}

} // namespace

int main(int argc, char** argv) {
    std::string state = argc > 1 ? argv[1] : "idle";
    QApplication qapp(argc, argv);
    ce::QtDriver driver;
    ce::SetDriver(&driver);
    bool begun = false, ready = false;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CWnd* main = AfxGetMainWnd();
        if (ready || main == NULL || main->m_hWnd == NULL || !::IsWindowVisible(main->m_hWnd)) {
            return;
        }
        if (!begun) {
            begun = true;
            Begin(state, main->m_hWnd);
            return;
        }
        if (Reached(state, main->m_hWnd)) {
            ready = true;
            std::fputs("ready\n", stdout);
            std::fflush(stdout);
        }
    });
    poll.start();
    int result = AfxWinMain(argc, argv);
    ce::SetDriver(nullptr);
    return result;
}
