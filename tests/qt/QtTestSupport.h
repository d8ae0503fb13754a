// Shared pieces of the Qt driver tests: a window class whose behaviour a test gives, a loop
// that runs Qt and the core's posted messages until both are idle, and grabbing.
#pragma once

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "qt/QtDriver.h"
#include "qt/QtScaledView.h"
#include "qt/QtScreen.h"
#include "support/MessageSequence.h"
#include "user/WindowCore.h"

namespace qttest {

// The test window class: it records what it receives and does what the test gives it.
struct TestWindows {
    static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool&)>& Handler() {
        static std::function<LRESULT(HWND, UINT, WPARAM, LPARAM, bool&)> handler;
        return handler;
    }
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
        seq::Record(hwnd, msg, wParam, lParam);
        if (Handler()) {
            bool handled = false;
            LRESULT r = Handler()(hwnd, msg, wParam, lParam, handled);
            if (handled) {
                return r;
            }
        }
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    static LPCWSTR ClassName() {
        static bool registered = [] {
            WNDCLASSW wc{};
            wc.style = CS_DBLCLKS;
            wc.lpfnWndProc = Proc;
            wc.lpszClassName = u"QtTestWindow";
            wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
            return RegisterClassW(&wc) != 0;
        }();
        (void)registered;
        return u"QtTestWindow";
    }
};

// Runs Qt's events and the core's posted messages (through the dialog manager of dialog,
// if given) until nothing more happens.
inline void Pump(HWND dialog = nullptr) {
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        bool any = false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            any = true;
            if (msg.message == WM_QUIT) {
                continue;
            }
            if (!dialog || !IsWindow(dialog) || !IsDialogMessageW(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (!any && round > 1) {
            return;
        }
    }
}

inline QWidget* WidgetOf(HWND hwnd) {
    return ce::QtDriver::WidgetOf(hwnd);
}

inline ce::QtScreen* Screen() {
    return ce::QtDriver::Instance()->Screen();
}

inline ce::QtScaledView* ScreenWindow() {
    return ce::QtDriver::Instance()->ScreenWindow();
}

// The widget with the keyboard focus; inside the screen window, the screen's own.
inline QWidget* FocusWidget() {
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus == ScreenWindow()) {
        return Screen()->focusWidget();
    }
    return focus;
}

// The popup being shown (a menu, a combo box's list), shown inside the screen window or not.
inline QWidget* PopupWidget() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        return popup;
    }
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowType() == Qt::Popup && top->isVisible()) {
            return top;
        }
    }
    return nullptr;
}

// The widget as it shows now, in device pixels of the widget (scale 1 on offscreen).
inline QImage Grab(HWND hwnd) {
    QWidget* w = WidgetOf(hwnd);
    Pump();
    return w ? w->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

inline QRgb Rgb(COLORREF c) {
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

inline int CountPixels(const QImage& image, const QRect& area, std::function<bool(QRgb)> test) {
    int n = 0;
    QRect r = area & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (test(image.pixel(x, y))) {
                ++n;
            }
        }
    }
    return n;
}

// Every test starts with no windows and leaves none behind.
class QtDriverTest : public ::testing::Test {
  protected:
    void SetUp() override { TestWindows::Handler() = nullptr; }
    void TearDown() override {
        std::vector<HWND> tops;
        for (HWND top = GetWindow(GetDesktopWindow(), GW_CHILD); top;
             top = GetWindow(top, GW_HWNDNEXT)) {
            if (!ce::IsShellWindow(top)) {
                tops.push_back(top);
            }
        }
        for (HWND top : tops) {
            DestroyWindow(top);
        }
        TestWindows::Handler() = nullptr;
        Pump();
    }

    // What the test windows received.
    seq::Recorder m_rec;

    HWND CreateTop(DWORD style, int x, int y, int cx, int cy, DWORD exStyle = 0) {
        return CreateWindowExW(exStyle, TestWindows::ClassName(), u"top", style, x, y, cx, cy,
                               nullptr, nullptr, nullptr, nullptr);
    }
};

} // namespace qttest
