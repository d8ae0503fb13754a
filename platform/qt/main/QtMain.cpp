// The program's entry point on the desktop: Qt first, then the framework's own start-up.
#include <QApplication>

#include "gdi/GdiInternal.h"
#include "mfc/AfxWinMain.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Qt's own widgets (message boxes, the combo box's list) in the device's font, with Hangul.
    QApplication::setFont(ce::QtFontCache::Make(ce::SystemLogFont()));
    ce::QtDriver driver;
    ce::SetDriver(&driver);
    int result = AfxWinMain(argc, argv);
    ce::SetDriver(nullptr);
    return result;
}
