#include "commctrl/CommCtrl.h"
#include "commctrl/HeaderCtrl.h"
#include "commctrl/ListView.h"

namespace {

void RegisterControlClass(LPCWSTR name, WNDPROC proc) {
    WNDCLASSW existing{};
    if (GetClassInfoW(nullptr, name, &existing)) {
        return;
    }
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// Programs that never call InitCommonControls still find the classes.
const bool g_registered = (InitCommonControls(), true);

} // namespace

// Referenced by the link options so this file, and its registration, are always linked.
extern "C" const int ce_common_controls_anchor = g_registered ? 1 : 0;

void InitCommonControls() {
    RegisterControlClass(WC_HEADERW, ce::HeaderCtrl::WndProc);
    RegisterControlClass(WC_LISTVIEWW, ce::ListView::WndProc);
}
