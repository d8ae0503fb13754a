/*
 * Paints a list's column header through the custom draw notification that the parent reflects back
 * to it. The first stage fills and outlines the whole bar and asks to be called for each item. The
 * item stage then draws fill, outline and caption and tells the control to skip its own drawing.
 * Colours set with SetColors show at the next paint; no repaint is requested here.
 */
#include "listctrl/CColorHeaderCtrl.h"

namespace {

// Without the test a small value would wrap round: 30 less 50 would become 236 in a byte.
BYTE Darken(BYTE value) {
    return value < 50 ? 0 : static_cast<BYTE>(value - 50);
}

} // namespace

// The default border is a colour of its own: darkening the default fill 0x00CFE4FF would give
// 0x009DB2CD.
CColorHeaderCtrl::CColorHeaderCtrl()
    : m_crText(0x00011F45), m_crBk(0x00CFE4FF), m_crBorder(0x009BB9D1) {}

CColorHeaderCtrl::~CColorHeaderCtrl() {}

BEGIN_MESSAGE_MAP(CColorHeaderCtrl, CWnd)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, OnCustomDraw)
END_MESSAGE_MAP()

void CColorHeaderCtrl::SetColors(COLORREF crBk, COLORREF crText) {
    m_crText = crText;
    m_crBk = crBk;
    m_crBorder = RGB(Darken(GetRValue(crBk)), Darken(GetGValue(crBk)), Darken(GetBValue(crBk)));
}

void CColorHeaderCtrl::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult) {
    NMCUSTOMDRAW* pCustomDraw = reinterpret_cast<NMCUSTOMDRAW*>(pNMHDR);
    CDC* pDC = CDC::FromHandle(pCustomDraw->hdc);
    RECT rc;
    ::CopyRect(&rc, &pCustomDraw->rc);
    CBrush brush;
    CPen pen;

    switch (pCustomDraw->dwDrawStage) {
    case CDDS_PREPAINT:
    case CDDS_PREERASE: {
        brush.CreateSolidBrush(m_crBk);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pen.CreatePen(PS_SOLID, 1, m_crBorder);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->Rectangle(&rc);
        // The old objects go back before brush and pen are destroyed, since GDI does not delete a
        // pen or brush that is still selected.
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
        *pResult = CDRF_NOTIFYITEMDRAW;
        break;
    }
    case CDDS_ITEMPREPAINT: {
        brush.CreateSolidBrush(m_crBk);
        CBrush* pOldBrush = pDC->SelectObject(&brush);
        pen.CreatePen(PS_SOLID, 1, m_crBorder);
        CPen* pOldPen = pDC->SelectObject(&pen);
        pDC->SetTextColor(m_crText);
        pDC->SetBkMode(TRANSPARENT);
        pDC->Rectangle(&rc);

        WCHAR szText[260] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT | HDI_FORMAT;
        item.pszText = szText;
        item.cchTextMax = 260;
        item.fmt = 0;
        if (GetItem(static_cast<int>(pCustomDraw->dwItemSpec), &item)) {
            // The side margins are two blanks wide in the current font: a 3-pixel blank moves each
            // edge in by 6.
            SIZE blank = {};
            ::GetTextExtentExPointW(pDC->GetSafeHdc(), _T(" "), 1, 0, NULL, NULL, &blank);
            rc.left += 2 * blank.cx;
            rc.top += 2;
            rc.right -= 2 * blank.cx;
            UINT nFormat;
            switch (item.fmt & HDF_JUSTIFYMASK) {
            case HDF_RIGHT:
                nFormat = DT_RIGHT;
                break;
            case HDF_CENTER:
                nFormat = DT_CENTER;
                break;
            default:
                nFormat = DT_LEFT;
                break;
            }
            // Ends the text even if the buffer was filled to its last unit, so wcslen stays inside
            // it.
            szText[259] = 0;
            pDC->DrawText(szText, static_cast<int>(wcslen(szText)), &rc,
                          nFormat | DT_SINGLELINE | DT_VCENTER);
        }
        pDC->SelectObject(pOldBrush);
        pDC->SelectObject(pOldPen);
        *pResult = CDRF_SKIPDEFAULT;
        break;
    }
    default:
        *pResult = CDRF_DODEFAULT;
        break;
    }
}
