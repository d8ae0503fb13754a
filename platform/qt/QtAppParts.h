// Qt's own parts (the field's context menu, the combo box's list, message boxes) made at home
// on the device: in the user's language, and in the device's light colours whatever the
// desktop's theme.
#pragma once

class QLocale;
class QPalette;

namespace ce {

class QtAppParts {
  public:
    // Both of the below, for the locale the user runs in.
    static void Apply();
    // Qt's translation for a locale (qtbase_ko.qm under ko_KR); false when there is none, and
    // then Qt's parts stay in English. A later call replaces the earlier translation.
    static bool LoadTranslation(const QLocale& locale);
    // The palette Qt's widgets take: the style's own light one, not the desktop theme's.
    static QPalette DevicePalette();
};

} // namespace ce
