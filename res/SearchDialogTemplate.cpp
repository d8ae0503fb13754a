// Dialog template IDD_SEARCH_DIALOG: the full-screen search dialog.
#include "Windows.h"
#include "res/resource.h"
#include "user/Resources.h"

namespace {

// Their order is the tab and z-order, and the resource tests compare the items by index.
const DLGITEMTEMPLATE_DATA kSearchDialogItems[] = {
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 103, 7, 29, 12, IDC_SEARCH,
     u"BUTTON", u"검색"},
    {WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 7, 9, 10, 11, IDC_STATIC, u"STATIC", u"동"},
    {WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT, 0, 7, 25, 125, 119, IDC_RESULTS,
     WC_LISTVIEW, u"List1"},
    {WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWN, 0, 17, 7, 86, 80, IDC_DONG,
     u"COMBOBOX", u""},
};

// Positions and sizes here and in the items are dialog units, scaled by the font, not pixels.
const DLGTEMPLATE_DATA kSearchDialog = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_SETFONT,
    WS_EX_CAPTIONOKBTN | WS_EX_APPWINDOW,
    0,
    0,
    139,
    151,
    u"포스비아",
    8,
    u"System",
    kSearchDialogItems,
    static_cast<int>(sizeof(kSearchDialogItems) / sizeof(kSearchDialogItems[0])),
};

// Its constructor runs during static initialisation, before main; the address it registers stays
// valid because kSearchDialog has static storage.
struct SearchDialogRegistrar {
    SearchDialogRegistrar() { ce::RegisterDialogResource(IDD_SEARCH_DIALOG, &kSearchDialog); }
} registrar;

} // namespace
