#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>

#include "listctrl/ListFixture.h"
#include "qt/QtDriver.h"
#include "qt/QtPeer.h"

namespace listtest {
namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
    return os << "R" << c.r << " G" << c.g << " B" << c.b;
}

// The main dialog's list on the Qt driver, grabbed as the user would see it.
class ListImage : public ListFixture {
  protected:
    void SetUp() override {
        ASSERT_NE(ce::QtDriver::Instance(), nullptr);
        ListFixture::SetUp();
        Bind();
        SetUpAsMainDialog();
        AddRow(u"135-080", u"서울 강남구 역삼동", 1);
        AddRow(u"463-400", u"경기 성남시 분당구", 2);
        AddRow(u"612-020", u"부산 해운대구 우동", 3);
        AddRow(u"690-010", u"제주 제주시 일도1동", 4);
        m_parent.SetFocus();
    }
    void Grab() {
        QApplication::processEvents();
        QWidget* widget = ce::QtDriver::WidgetOf(m_hList);
        ASSERT_NE(widget, nullptr);
        m_image = widget->grab().toImage();
        ASSERT_FALSE(m_image.isNull());
        m_scale = widget->grab().devicePixelRatio();
        m_origin = ce::QtPeer::Of(m_hList)->ClientOrigin();
    }
    // A pixel at a point of the list's client area.
    Rgb At(int x, int y) const {
        QPoint p((m_origin.x() + x) * m_scale, (m_origin.y() + y) * m_scale);
        QRgb c = m_image.pixel(p);
        return {qRed(c), qGreen(c), qBlue(c)};
    }
    // Points in a rectangle of the client area whose colour passes a test.
    template <typename Test> int Count(const RECT& r, Test test) const {
        int n = 0;
        for (int y = r.top; y < r.bottom; y++) {
            for (int x = r.left; x < r.right; x++) {
                n += test(At(x, y));
            }
        }
        return n;
    }
    RECT Rect(int item, int code) {
        RECT r{};
        EXPECT_TRUE(m_list.GetItemRect(item, &r, static_cast<UINT>(code)));
        return r;
    }
    RECT Cell(int item, int column) {
        RECT r{};
        EXPECT_TRUE(m_list.GetSubItemRect(item, column, LVIR_LABEL, r));
        return r;
    }
    // The width of one blank in the list's own font, as a row's DC holds it on entry.
    int Blank() {
        HDC hdc = GetDC(m_hList);
        SIZE size{};
        GetTextExtentExPointW(hdc, u" ", 1, 0, nullptr, nullptr, &size);
        ReleaseDC(m_hList, hdc);
        return size.cx;
    }

    QImage m_image;
    qreal m_scale = 1;
    QPoint m_origin;
};

bool Dark(const Rgb& c) {
    return c.r < 128 && c.g < 128 && c.b < 128;
}
bool Light(const Rgb& c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

TEST_F(ListImage, RowsAlternateGreyThenWhite) {
    Grab();
    const Rgb grey{230, 230, 230}, white{255, 255, 255};
    for (int item = 0; item < 4; item++) {
        SCOPED_TRACE(item);
        RECT b = Rect(item, LVIR_BOUNDS);
        // Right of the texts, on the row's first and last lines.
        EXPECT_EQ(At(225, b.top), item % 2 == 0 ? grey : white);
        EXPECT_EQ(At(225, b.bottom - 1), item % 2 == 0 ? grey : white);
        EXPECT_EQ(At(b.left + 1, b.top), item % 2 == 0 ? grey : white);
        // The texts are black.
        EXPECT_GT(Count(Rect(item, LVIR_LABEL), Dark), 5);
    }
}

TEST_F(ListImage, ASelectedRowWithFocusIsGreenFromTheLabelWithWhiteText) {
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_list.SetFocus();
    ASSERT_EQ(GetFocus(), m_hList);
    Grab();
    const Rgb green{100, 150, 100};
    RECT label = Rect(1, LVIR_LABEL);
    RECT bounds = Rect(1, LVIR_BOUNDS);
    EXPECT_EQ(At(label.left + 1, bounds.top + 1), green);
    EXPECT_EQ(At(225, bounds.top + 1), green);
    EXPECT_EQ(At(225, bounds.bottom - 2), green);
    // White text on the green, in both columns; nothing black.
    EXPECT_GT(Count(label, Light), 5);
    RECT cell = Cell(1, 1);
    cell.right = 225;
    EXPECT_GT(Count(cell, Light), 5);
    EXPECT_EQ(Count(cell, Dark), 0);
    // The neighbours keep their colours.
    EXPECT_EQ(At(225, Rect(0, LVIR_BOUNDS).top), (Rgb{230, 230, 230}));
    EXPECT_EQ(At(225, Rect(2, LVIR_BOUNDS).top), (Rgb{230, 230, 230}));
}

TEST_F(ListImage, ASelectedRowWithoutFocusKeepsItsColours) {
    m_list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_parent.SetFocus();
    ASSERT_NE(GetFocus(), m_hList);
    Grab();
    RECT bounds = Rect(1, LVIR_BOUNDS);
    EXPECT_EQ(At(225, bounds.top + 1), (Rgb{255, 255, 255}));
    EXPECT_EQ(At(bounds.left + 1, bounds.top + 1), (Rgb{255, 255, 255}));
    EXPECT_GT(Count(Rect(1, LVIR_LABEL), Dark), 5);
}

TEST_F(ListImage, TheHeaderIsLightGreenWithADarkerBorder) {
    Grab();
    HWND header = m_list.GetHeaderCtrl()->GetSafeHwnd();
    RECT box{};
    ASSERT_TRUE(SendMessageW(header, HDM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&box)));
    // The header sits at the top of the list's client area.
    RECT where{};
    GetWindowRect(header, &where);
    POINT at{where.left, where.top};
    ScreenToClient(m_hList, &at);
    auto header_at = [&](int x, int y) { return At(at.x + x, at.y + y); };
    const Rgb fill{200, 255, 200}, border{150, 205, 150};
    EXPECT_EQ(header_at(box.left + 2, box.top + 2), fill);
    EXPECT_EQ(header_at(box.right - 3, box.bottom - 3), fill);
    EXPECT_EQ(header_at(box.left, (box.top + box.bottom) / 2), border);
    EXPECT_EQ(header_at(box.right - 1, (box.top + box.bottom) / 2), border);
    EXPECT_EQ(header_at((box.left + box.right) / 2, box.top), border);
    EXPECT_EQ(header_at((box.left + box.right) / 2, box.bottom - 1), border);
    // The caption is drawn in black on the fill.
    RECT inside{at.x + box.left + 1, at.y + box.top + 1, at.x + box.right - 1,
                at.y + box.bottom - 1};
    EXPECT_GT(Count(inside, Dark), 5);
}

TEST_F(ListImage, AColumnOneTextIsCutAtItsCellAndColumnZeroIsNot) {
    m_list.SetColumnWidth(0, 30);
    m_list.SetColumnWidth(1, 60);
    Grab();
    int w = Blank();
    ASSERT_GT(w, 0);
    RECT bounds = Rect(0, LVIR_BOUNDS);
    RECT cell = Cell(0, 1);
    RECT label = Rect(0, LVIR_LABEL);
    // Column 1: text inside, nothing past its narrowed cell.
    RECT inCell{cell.left + 2 * w, bounds.top, cell.right - 2 * w, bounds.bottom};
    EXPECT_GT(Count(inCell, Dark), 5);
    RECT past{cell.right - 2 * w, bounds.top, cell.right + 40, bounds.bottom};
    EXPECT_EQ(Count(past, Dark), 0);
    // Column 0's code runs on past its label, up to where column 1's text begins.
    RECT over{label.right - 2 * w, bounds.top, cell.left + 2 * w, bounds.bottom};
    EXPECT_GT(Count(over, Dark), 0);
}

} // namespace
} // namespace listtest
