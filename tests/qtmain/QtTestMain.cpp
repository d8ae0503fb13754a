#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "qt/QtDriver.h"
#include "support/ChildRole.h"
#include "support/TestWatchdog.h"

int main(int argc, char** argv) {
    test::RunChildRoleIfAsked();
    testing::InitGoogleTest(&argc, argv);
    test::TestWatchdog::Install();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // A configuration folder of its own: no scale kept by the user's runs, none left behind.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    QApplication app(argc, argv);
    // The tests measure at the device's own size unless they choose a scale.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "posvia", "posvia")
        .setValue("screen/scale", 1.0);
    ce::QtDriver driver;
    ce::SetDriver(&driver);
    int result = RUN_ALL_TESTS();
    ce::SetDriver(nullptr);
    return result;
}
