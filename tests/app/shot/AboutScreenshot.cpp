// Opens the main dialog with a search's results and the About box over it (or, with the mode
// "results", the results alone; with "keys", DONG is the input panel's keys to tap, and Enter
// then searches; with "menu", the copy menu of the third row; with "scrolled", the third row
// tapped and the list scrolled sideways), then grabs the X screen, popups
// included, into the file named by the first argument. Run it under Xvfb
// (take-about-screenshot.sh).
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>

#include "app/CSearchDlg.h"
#include "mfc/Afx.h"
#include "qt/QtDriver.h"
#include "qt/QtScaledView.h"
#include "qt/QtScreen.h"
#include "res/resource.h"
#include "shell/ShellCore.h"
#include "user/WindowCore.h"

namespace {

// Recognises the About box by its controls instead of its title: a window without WS_CHILD, other
// than the owner, that has an IDOK control and no IDC_RESULTS. NULL means no such window is open,
// and shoot relies on that answer.
HWND FindAboutBox(HWND owner) {
    for (HWND hwnd : ce::AllWindows()) {
        if (hwnd == owner || (GetWindowLongW(hwnd, GWL_STYLE) & WS_CHILD)) {
            continue;
        }
        if (GetDlgItem(hwnd, IDOK) && !GetDlgItem(hwnd, IDC_RESULTS)) {
            return hwnd;
        }
    }
    return NULL;
}

// Taps the input panel's key that shows this label.
void TapKey(const std::u16string& label) {
    // The first key whose label matches exactly is pressed and released at its centre: a key from
    // x 10 to 30 is hit at 20. A label on no key is only reported on stderr, so the run goes on
    // without that tap.
    for (const ce::SipKey& key : ce::SipGetKeys()) {
        if (key.label == label) {
            LPARAM at = MAKELPARAM(static_cast<WORD>((key.rect.left + key.rect.right) / 2),
                                   static_cast<WORD>((key.rect.top + key.rect.bottom) / 2));
            SendMessageW(ce::SipGetWindow(), WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(ce::SipGetWindow(), WM_LBUTTONUP, 0, at);
            return;
        }
    }
    std::fprintf(stderr, "no key shows %s\n", QString::fromStdU16String(label).toUtf8().data());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png [DONG [results|keys|menu|scrolled]]\n", argv[0]);
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[1]);
    const char* dong = argc > 2 ? argv[2] : "역삼";
    const QString mode = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const bool byKeys = mode == "keys";
    // Mode "keys" also ends as a plain results picture. A mode that matches none of these names
    // leaves every flag false and takes the About box path.
    const bool resultsOnly = mode == "results" || byKeys;
    const bool menu = mode == "menu";
    const bool scrolled = mode == "scrolled";
    QApplication qapp(argc, argv);
    // Declared after qapp, so it is destroyed before it; Qt needs the application object to exist
    // before any widget does.
    ce::QtDriver driver;
    ce::SetDriver(&driver);
    CWinApp* app = AfxGetApp();
    if (!app || !AfxWinInit(app, argc, argv)) {
        return 1;
    }

    CSearchDlg dlg;
    app->m_pMainWnd = &dlg;
    // Stays 1 until a picture has been saved, so a run that never reaches the save reports
    // failure.
    int status = 1;
    // Takes the picture, then closes the popups that keep a nested message loop running. It and
    // the timers capture main's locals by reference, which holds because main is still inside
    // DoModal when they run.
    std::function<void()> shoot = [&] {
        HWND box = FindAboutBox(dlg.m_hWnd);
        // The other modes expect no About box. Where one was expected and is not there, the dialog
        // ends with no file written and status still 1.
        if (!box && !resultsOnly && !menu && !scrolled) {
            dlg.EndDialog(IDCANCEL);
            return;
        }
        QWidget* screen = driver.ScreenWindow()->viewport();
        QRect frame(screen->mapToGlobal(QPoint(0, 0)), screen->size());
        std::printf("screen window at %d,%d size %dx%d\n", frame.x(), frame.y(), frame.width(),
                    frame.height());
        // Window 0 stands for the whole screen, so menus and boxes lying over the area are in the
        // picture; grabbing the widget itself would leave them out. That is why the viewport's
        // corner is first mapped to global coordinates.
        QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0, frame.x(), frame.y(),
                                                                    frame.width(), frame.height());
        status = shot.save(output) ? 0 : 1;
        if (box) {
            // Pressing OK ends the box's modal loop, which lets the WM_NOTIFY call that opened it
            // return.
            SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
        }
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (auto* popup = qobject_cast<QMenu*>(top); popup && popup->isVisible()) {
                popup->close();
            }
        }
    };
    // Set before DoModal but fired from its message loop, when the dialog's window and controls
    // exist.
    QTimer::singleShot(300, [&] {
        std::u16string text = QString::fromUtf8(dong).toStdU16String();
        if (byKeys) {
            // One tap per UTF-16 unit: "ab" taps "a" and then "b". DONG must therefore be spelled
            // in characters that are key labels themselves.
            for (char16_t key : text) {
                TapKey(std::u16string(1, key));
            }
            TapKey(u"⏎");
        } else {
            SetDlgItemTextW(dlg.m_hWnd, IDC_DONG, text.c_str());
            SendMessageW(dlg.m_hWnd, WM_COMMAND, MAKEWPARAM(IDC_SEARCH, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dlg.m_hWnd, IDC_SEARCH)));
        }
        // This runs after the outer lambda has returned, so it may use main's locals but not the
        // outer lambda's text, which is gone by then.
        QTimer::singleShot(300, [&] {
            if (menu) {
                HWND list = GetDlgItem(dlg.m_hWnd, IDC_RESULTS);
                // The left field carries the LVIR_ code in, and the message overwrites the
                // structure with the rectangle. Index 2 is the third row; a row from 50 to 66 is
                // clicked at y 58.
                RECT row{LVIR_BOUNDS, 0, 0, 0};
                SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
                LPARAM at = MAKELPARAM(60, static_cast<WORD>((row.top + row.bottom) / 2));
                // Must be set before the clicks: the open menu holds the button message until it
                // closes, and shoot, run from the menu's loop, is what closes it. EndDialog is
                // reached only after that.
                QTimer::singleShot(500, shoot);
                SendMessageW(list, WM_RBUTTONDOWN, MK_RBUTTON, at);
                SendMessageW(list, WM_RBUTTONUP, 0, at);
                dlg.EndDialog(IDCANCEL);
                return;
            }
            if (scrolled) {
                // A tap on the third row lowers the input panel; the list then scrolls
                // partway toward the ends of the addresses.
                HWND list = GetDlgItem(dlg.m_hWnd, IDC_RESULTS);
                RECT row{LVIR_BOUNDS, 0, 0, 0};
                SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&row));
                LPARAM at = MAKELPARAM(60, static_cast<WORD>((row.top + row.bottom) / 2));
                SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
                SendMessageW(list, WM_LBUTTONUP, 0, at);
                // The high word holds the position to scroll to, here 30.
                SendMessageW(list, WM_HSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 30), 0);
                QTimer::singleShot(500, [&] {
                    shoot();
                    dlg.EndDialog(IDCANCEL);
                });
                return;
            }
            if (resultsOnly) {
                // Nothing modal is open over the dialog in these modes, so the picture can be
                // taken directly and the dialog ended after it.
                shoot();
                dlg.EndDialog(IDCANCEL);
                return;
            }
            // Set first, because the notification below does not return while the About box is
            // open. shoot finds the box from within its loop and presses OK, and then the dialog
            // is ended.
            QTimer::singleShot(700, shoot);
            HWND list = GetDlgItem(dlg.m_hWnd, IDC_RESULTS);
            // Imitates the notification a list view sends its parent on a double click, with the
            // control's id in both the header and wParam.
            NMHDR hdr{list, static_cast<UINT_PTR>(IDC_RESULTS), NM_DBLCLK};
            SendMessageW(dlg.m_hWnd, WM_NOTIFY, IDC_RESULTS, reinterpret_cast<LPARAM>(&hdr));
            dlg.EndDialog(IDCANCEL);
        });
    });
    dlg.DoModal();
    ce::SetDriver(nullptr);
    return status;
}
