/*
 * Sets the translation and palette for Qt's own widgets; Apply does both and needs the
 * QApplication to exist already.
 */
#include "qt/QtAppParts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <memory>

namespace ce {

void QtAppParts::Apply() {
    LoadTranslation(QLocale());
    QApplication::setPalette(DevicePalette());
}

bool QtAppParts::LoadTranslation(const QLocale& locale) {
    // Qt does not take ownership of an installed translator, so this pointer keeps it alive. The
    // old one is removed before loading, so a failed load leaves none installed here.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, "qtbase", "_",
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

QPalette QtAppParts::DevicePalette() {
    // Fusion's palette is the light one of an unthemed desktop.
    static const QPalette palette = [] {
        std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
        return fusion ? fusion->standardPalette() : QApplication::style()->standardPalette();
    }();
    return palette;
}

} // namespace ce
