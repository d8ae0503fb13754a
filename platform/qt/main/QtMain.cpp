// The program's entry point on the desktop: Qt first, then the framework's own start-up.
#include <QApplication>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PosviaVersion.h"
#include "gdi/GdiCore.h"
#include "mfc/AfxWinMain.h"
#include "mfc/CWinApp.h"
#include "mfc/CWnd.h"
#include "qt/QtDisplayProbe.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"
#include "qt/main/StartOptions.h"

namespace {

// POSVIA_EXIT_AFTER_FIRST_PAINT=1: the process ends as soon as the main window's first paint
// is over, so a start can be timed from outside.
class ExitAfterFirstPaint : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || m_queued) {
            return false;
        }
        CWnd* main = AfxGetMainWnd();
        if (main == NULL || main->m_hWnd == NULL ||
            watched != static_cast<QObject*>(ce::QtDriver::WidgetOf(main->m_hWnd))) {
            return false;
        }
        m_queued = true;
        // After the paint pass this paint belongs to.
        QMetaObject::invokeMethod(
            this,
            [] {
                std::fflush(nullptr);
                std::_Exit(0);
            },
            Qt::QueuedConnection);
        return false;
    }

  private:
    bool m_queued = false;
};

} // namespace

int main(int argc, char** argv) {
    if (int status = 0; ce::AnswerStartOptions(argc, argv, status)) {
        return status;
    }
    if (std::string problem = ce::QtDisplayProbe::Problem(argc, argv); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 1;
    }
    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("posvia");
    QCoreApplication::setApplicationVersion(POSVIA_VERSION);
    // Qt's own widgets (message boxes, the combo box's list) in the device's font, with Hangul.
    QApplication::setFont(ce::QtFontCache::Make(ce::SystemLogFont()));
    ExitAfterFirstPaint exitAfterFirstPaint;
    if (qEnvironmentVariableIntValue("POSVIA_EXIT_AFTER_FIRST_PAINT") == 1) {
        app.installEventFilter(&exitAfterFirstPaint);
    }
    ce::QtDriver driver;
    ce::SetDriver(&driver);
    int result = AfxWinMain(argc, argv);
    ce::SetDriver(nullptr);
    return result;
}
