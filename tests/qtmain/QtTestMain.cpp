#include <QApplication>
#include <gtest/gtest.h>

#include "qt/QtDriver.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    ce::QtDriver driver;
    ce::SetDriver(&driver);
    int result = RUN_ALL_TESTS();
    ce::SetDriver(nullptr);
    return result;
}
