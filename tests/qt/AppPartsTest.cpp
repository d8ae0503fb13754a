// Qt's own parts in the user's language and in the device's colours.
#include <QApplication>
#include <QComboBox>
#include <QLocale>
#include <QPalette>
#include <gtest/gtest.h>

#include "qt/QtAppParts.h"

namespace {

using ce::QtAppParts;

TEST(AppParts, QtsOwnTextsFollowTheLocale) {
    ASSERT_TRUE(QtAppParts::LoadTranslation(QLocale(QLocale::Korean, QLocale::SouthKorea)));
    // The field's context menu, as QLineEdit asks for it.
    const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
    EXPECT_TRUE(copy.contains(QStringLiteral("복사"))) << copy.toStdString();
    // A locale Qt has no translation for leaves its texts in English.
    EXPECT_FALSE(QtAppParts::LoadTranslation(QLocale::c()));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
}

TEST(AppParts, ADarkDesktopThemeLeavesQtsWidgetsInTheDevicesLightColours) {
    const QPalette before = QApplication::palette();
    QPalette dark(QColor(40, 40, 40), QColor(30, 30, 30));
    dark.setColor(QPalette::Base, QColor(20, 20, 20));
    dark.setColor(QPalette::Text, QColor(230, 230, 230));
    dark.setColor(QPalette::ButtonText, QColor(230, 230, 230));
    QApplication::setPalette(dark);
    QtAppParts::Apply();
    QComboBox combo;
    const QPalette shown = combo.palette();
    for (QPalette::ColorRole light : {QPalette::Window, QPalette::Button, QPalette::Base}) {
        EXPECT_GT(shown.color(light).lightness(), 200) << light;
    }
    for (QPalette::ColorRole ink : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        EXPECT_LT(shown.color(ink).lightness(), 80) << ink;
    }
    QApplication::setPalette(before);
}

} // namespace
