// Dialog template IDD_ABOUTBOX: the small About box.
#include "Windows.h"
#include "res/resource.h"
#include "user/Resources.h"

namespace {

const WCHAR kAboutText[] = u"포스비아 v1.2\n"
                           u"\n"
                           u"\tPosvia 개발팀\n"
                           u"\t( posvia.invalid )";

// Positions and sizes are in dialog units. The group box spans 4 to 125 of the dialog's 129,
// leaving 4 on either side.
const DLGITEMTEMPLATE_DATA kAboutBoxItems[] = {
    {WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 39, 55, 50, 11, IDOK, u"BUTTON",
     u"닫기"},
    {WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT, 0, 9, 12, 110, 36, IDC_STATIC, u"STATIC",
     kAboutText},
    {WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 0, 4, 2, 121, 70, IDC_STATIC, u"BUTTON", u""},
};

const DLGTEMPLATE_DATA kAboutBox = {
    WS_POPUP | WS_BORDER | DS_SETFONT,
    0,
    0,
    0,
    129,
    78,
    u"",
    10,
    u"System",
    kAboutBoxItems,
    static_cast<int>(sizeof(kAboutBoxItems) / sizeof(kAboutBoxItems[0])),
};

// Registers the template during static initialisation. It has to come after kAboutBox, since
// objects in one file are initialised in order, and the registered address stays valid because the
// template is static.
struct AboutBoxRegistrar {
    AboutBoxRegistrar() { ce::RegisterDialogResource(IDD_ABOUTBOX, &kAboutBox); }
} registrar;

} // namespace
