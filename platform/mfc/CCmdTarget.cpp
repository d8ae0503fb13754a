/*
 * Finds handlers through chained message maps and keeps one wait-cursor count for the program.
 * DispatchMessageMap starts at the map it is given and follows the base links until a handler
 * accepts. Begin and End go through the application object if there is one, otherwise straight to
 * ce::DoWaitCursor.
 */
#include "mfc/CCmdTarget.h"

#include "driver/Driver.h"
#include "mfc/CWinApp.h"

CCmdTarget::~CCmdTarget() = default;

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
    // The null pfn ends the table, and the null base link below ends the chain.
    static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
    static const AFX_MSGMAP map = {nullptr, &entries[0]};
    return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const {
    return GetThisMessageMap();
}

namespace {

void WaitCursor(int code) {
    if (CWinApp* app = AfxGetApp()) {
        app->DoWaitCursor(code);
    } else {
        ce::DoWaitCursor(code);
    }
}

int g_waitCount = 0;

} // namespace

void CCmdTarget::BeginWaitCursor() {
    WaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
    WaitCursor(-1);
}

namespace ce {

BOOL DispatchMessageMap(CCmdTarget* target, const AFX_MSGMAP* map, UINT message, UINT code, UINT id,
                        WPARAM wParam, LPARAM lParam, LRESULT* result) {
    for (; map != nullptr; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
        for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn != nullptr; ++e) {
            // Both ends of the id range count: 100 to 105 takes 105, not 106.
            if (e->nMessage != message || e->nCode != code || id < e->nID || id > e->nLastID) {
                continue;
            }
            LRESULT r = 0;
            // A handler returning FALSE lets the search continue.
            if (e->pfn(target, wParam, lParam, &r)) {
                if (result) {
                    *result = r;
                }
                return TRUE;
            }
        }
    }
    return FALSE;
}

void DoWaitCursor(int code) {
    if (code > 0) {
        if (g_waitCount++ == 0) {
            Driver().SetCursor(CursorKind::Wait);
        }
    } else if (code < 0) {
        // A surplus End leaves the count at 0, so the next Begin still shows the cursor.
        if (g_waitCount > 0 && --g_waitCount == 0) {
            Driver().SetCursor(CursorKind::Arrow);
        }
    } else {
        Driver().SetCursor(g_waitCount > 0 ? CursorKind::Wait : CursorKind::Arrow);
    }
}

void ResetWaitCursor() {
    if (g_waitCount > 0) {
        g_waitCount = 0;
        Driver().SetCursor(CursorKind::Arrow);
    }
}

int GetWaitCursorCount() {
    return g_waitCount;
}

} // namespace ce
