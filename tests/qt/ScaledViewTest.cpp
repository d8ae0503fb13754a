/*
 * Exercises the scaled view around the 240 x 320 device screen: what it draws at other window
 * sizes, how it maps a tap back, and how it chooses, limits and keeps its scale. The drawing tests
 * fill the screen with a window painted by PaintRows, resize the host window and read pixels from
 * GrabWindow, which pumps pending events first. The tests of the kept scale share the settings
 * file named by ConfigFile: they write or remove it, then build a second QtScaledView to stand for
 * the next start. The fixture sets the scale to 1 before and after a test, because the sizes and
 * key steps expected here count from there.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

#include "QtTestSupport.h"
#include "gdi/WinGdi.h"

namespace {

using namespace qttest;

// QTest::toString hands over a string the caller must free.
template <typename T> std::string Shown(const T& value) {
    // The temporary owner lives until the end of the full expression, so the characters are copied
    // into the returned string before they are freed.
    return std::unique_ptr<char[]>(QTest::toString(value)).get();
}
using ce::QtScaledView;
using ce::QtScreen;

// Any two of these differ by at least 140 in some channel, far beyond the tolerances of 24 and 64
// used below, so a pixel from the wrong row cannot pass as a near match.
constexpr COLORREF kRows[] = {RGB(230, 60, 40), RGB(40, 160, 70), RGB(50, 70, 210),
                              RGB(240, 220, 40)};
// 320 / 20 gives the 16 rows that the 2x test walks through.
constexpr int kRowHeight = 20;

// Rows of colour with a caption in each, and a one-pixel line under every row.
LRESULT PaintRows(HWND hwnd, UINT msg, WPARAM, LPARAM, bool& handled) {
    if (msg != WM_PAINT) {
        return 0;
    }
    handled = true;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(hwnd, &ps);
    RECT client;
    GetClientRect(hwnd, &client);
    SetBkMode(hdc, TRANSPARENT);
    // The test is on the row's top edge, so a row cut off by the bottom would still be painted.
    // With a height of 320 the last row starts at 300.
    for (int row = 0; row * kRowHeight < client.bottom; ++row) {
        RECT r{0, row * kRowHeight, client.right, (row + 1) * kRowHeight};
        HBRUSH brush = CreateSolidBrush(kRows[row % 4]);
        FillRect(hdc, &r, brush);
        DeleteObject(brush);
        DrawTextW(hdc, u"서울 강남구 135-984", -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        // LineTo leaves out its end point, as in GDI, so ending at client.right still fills the
        // last column. For row 0 the line lies at y 19, inside the row's own rectangle.
        MoveToEx(hdc, 0, r.bottom - 1, nullptr);
        LineTo(hdc, client.right, r.bottom - 1);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

// The largest difference in a single channel, with alpha ignored: (230, 60, 40) against (40, 160,
// 70) gives 190.
int Distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Grabbing the viewport leaves out the window frame. The RGB32 format makes alpha opaque, so
// pixels compare exactly with qRgb values.
QImage GrabWindow() {
    Pump();
    return ScreenWindow()->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// GenericConfigLocation follows XDG_CONFIG_HOME, which the test program's main points at a
// temporary folder, so these tests can rewrite and delete the file without touching the user's
// own.
QString ConfigFile() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           "/posvia/posvia.conf";
}

class ScaledViewTest : public QtDriverTest {
  protected:
    void SetUp() override {
        QtDriverTest::SetUp();
        TestWindows::Handler() = PaintRows;
        ScreenWindow()->SetScale(1);
    }
    void TearDown() override {
        ScreenWindow()->SetScale(1);
        QtDriverTest::TearDown();
    }
};

TEST_F(ScaledViewTest, AtTwiceTheSizeTheScreenShowsTheSameRowsDrawnAfreshAtTheScale) {
    CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
    // The 1x picture must be taken before the resize, since it is the reference for all the
    // comparisons at 2x.
    QImage one = GrabWindow();
    ASSERT_EQ(one.size(), QSize(240, 320));

    ScreenWindow()->resize(480, 640);
    QImage two = GrabWindow();
    ASSERT_EQ(two.size(), QSize(480, 640));
    EXPECT_DOUBLE_EQ(ScreenWindow()->Scale(), 2);

    // Every pixel at 2x has its colour near the same place at 1x; only glyph edges may differ.
    int strays = 0;
    int redrawn = 0;
    for (int y = 0; y < two.height(); ++y) {
        for (int x = 0; x < two.width(); ++x) {
            QRgb p = two.pixel(x, y);
            // (x / 2, y / 2) is the pixel that plain doubling would have copied here. Differences
            // above 24 therefore count as newly drawn detail.
            if (Distance(p, one.pixel(x / 2, y / 2)) > 24) {
                ++redrawn;
            }
            bool near = false;
            // Looks through the 5 x 5 pixels around that place and stops at the first match, which
            // allows glyph edges to move by up to two device pixels.
            for (int dy = -2; dy <= 2 && !near; ++dy) {
                for (int dx = -2; dx <= 2 && !near; ++dx) {
                    QPoint q(x / 2 + dx, y / 2 + dy);
                    // The bounds check has to come first, because at the image's edges q can lie
                    // outside and pixel() needs a valid position.
                    near = one.rect().contains(q) && Distance(p, one.pixel(q)) <= 64;
                }
            }
            strays += near ? 0 : 1;
        }
    }
    // One percent of 480 x 640 is 3072 pixels.
    EXPECT_LT(strays, two.width() * two.height() / 100);
    // Rows at twice the height, in the same colours.
    for (int row = 0; row < 16; ++row) {
        // x 470 is close to the right edge, away from the left-aligned caption. Row 1 covers y 40
        // to 79 at 2x: the samples at 42 and 75 stay clear of the lines at 38 to 39 and 78 to 79.
        QRgb expected = Rgb(kRows[row % 4]);
        EXPECT_EQ(two.pixel(470, row * 2 * kRowHeight + 2), expected) << row;
        EXPECT_EQ(two.pixel(470, (row + 1) * 2 * kRowHeight - 5), expected) << row;
    }
    // The line under a row stays sharp: two full pixels, not a blur over three.
    EXPECT_EQ(two.pixel(470, 2 * kRowHeight - 1), qRgb(0, 0, 0));
    // The line at y 19 becomes y 38 and 39. A blurred edge would also tint y 37, which must still
    // have the plain row colour.
    EXPECT_EQ(two.pixel(470, 2 * kRowHeight - 2), qRgb(0, 0, 0));
    EXPECT_EQ(two.pixel(470, 2 * kRowHeight - 3), Rgb(kRows[0]));
    // The text is drawn anew at the scale, not the 1x pixels doubled.
    EXPECT_GT(redrawn, 200);
}

TEST_F(ScaledViewTest, TheShapeIsKeptAndTheRestLetterboxed) {
    CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
    // The width would allow 600 / 240 = 2.5 and the height 480 / 320 = 1.5. The smaller wins,
    // which leaves (600 - 360) / 2 = 120 pixels on either side.
    ScreenWindow()->resize(600, 480);
    QImage image = GrabWindow();
    EXPECT_DOUBLE_EQ(ScreenWindow()->Scale(), 1.5);
    // 360 wide, centred: the screen from x 120 to 480.
    EXPECT_EQ(image.pixel(125, 5), Rgb(kRows[0]));
    EXPECT_EQ(image.pixel(475, 5), Rgb(kRows[0]));
    EXPECT_NE(image.pixel(115, 5), Rgb(kRows[0]));
    EXPECT_NE(image.pixel(485, 5), Rgb(kRows[0]));
    EXPECT_EQ(image.pixel(115, 5), image.pixel(485, 5));
}

TEST_F(ScaledViewTest, ATapAtTheScaleReachesTheCoreInScreenPixels) {
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
    ScreenWindow()->resize(480, 640);
    Pump();
    m_rec.Clear();
    // The click goes to the viewport, where a graphics view takes its mouse input. At scale 2,
    // (200, 300) is (100, 150) on the device screen, and the window sits at the origin without a
    // border, so its client coordinates are the same.
    QTest::mouseClick(ScreenWindow()->viewport(), Qt::LeftButton, {}, QPoint(200, 300));
    Pump();
    std::vector<seq::Msg> downs = m_rec.Only({WM_LBUTTONDOWN}, top);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].lParam, MAKELPARAM(100, 150));
}

TEST_F(ScaledViewTest, ControlPlusMinusAndZeroStepTheScaleWhichIsKeptForTheNextStart) {
    QtScaledView* window = ScreenWindow();
    struct Step {
        Qt::Key key;
        double scale;
    };
    QRect desktop = QGuiApplication::primaryScreen()->availableGeometry();
    const double largest = std::min(desktop.width() / 240.0, desktop.height() / 320.0);
    // The expected steps depend on this height: 85 % of 800 is 680, and 680 / 320 = 2.125 rounds
    // down to the quarter step 2 that Ctrl+0 returns to.
    ASSERT_EQ(desktop.height(), 800) << "the offscreen desktop is 800 x 800";
    const double first = 2;
    // Plus and Equal both step up by a half, Minus steps down. The second Minus at 1 checks that
    // the scale stops there.
    const Step steps[] = {{Qt::Key_Plus, 1.5}, {Qt::Key_Equal, 2}, {Qt::Key_Minus, 1.5},
                          {Qt::Key_Minus, 1},  {Qt::Key_Minus, 1}, {Qt::Key_Plus, 1.5},
                          {Qt::Key_0, first}};
    for (const Step& step : steps) {
        QTest::keyClick(window, step.key, Qt::ControlModifier);
        Pump();
        EXPECT_DOUBLE_EQ(window->Scale(), step.scale) << Shown(step.key);
        EXPECT_EQ(window->size(), QSize(240, 320) * step.scale);
    }
    // Never larger than the desktop holds.
    for (int i = 0; i < 40; ++i) {
        // Forty half steps from 2 would reach 22 without a limit.
        QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    }
    Pump();
    const QMargins frame = window->windowHandle()->frameMargins();
    // The frame counts against the desktop as well. The tolerance leaves room for whole-pixel
    // window sizes: one pixel of height is about 0.003 of scale.
    EXPECT_NEAR(window->Scale(),
                std::min((desktop.width() - frame.left() - frame.right()) / 240.0,
                         (desktop.height() - frame.top() - frame.bottom()) / 320.0),
                0.01);
    EXPECT_LE(window->Scale(), largest);
    EXPECT_TRUE(desktop.contains(window->frameGeometry())) << Shown(window->frameGeometry());
    // Starting again from 1 makes the value to be kept known: one step up gives 1.5, not the
    // desktop's limit reached above.
    window->SetScale(1);
    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    Pump();
    // Sync writes out pending changes, so the check that the file exists does not depend on when
    // Qt would flush it.
    QSettings(ConfigFile(), QSettings::NativeFormat).sync();
    EXPECT_DOUBLE_EQ(QtScaledView::SavedScale(), 1.5);
    ASSERT_TRUE(QFile::exists(ConfigFile())) << ConfigFile().toStdString();

    // The next start opens at the kept scale.
    QtScaledView next(new QtScreen());
    EXPECT_EQ(next.size(), QSize(360, 480));
}

// The kept scale is the user's own business: a new file is 0600, one that is there keeps its
// mode.
TEST_F(ScaledViewTest, ANewSettingsFileIsPrivate) {
    CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
    QtScaledView* window = ScreenWindow();
    // Empty permissions stand for the round in which no file exists beforehand; the other round
    // starts from a file with mode 0640.
    for (QFile::Permissions before :
         {QFile::Permissions(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup}) {
        QFile::remove(ConfigFile());
        if (before) {
            QDir().mkpath(QFileInfo(ConfigFile()).absolutePath());
            QFile file(ConfigFile());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.close();
            ASSERT_TRUE(file.setPermissions(before));
        }
        // Going back to 1 first makes the resize a real change in both rounds. Otherwise the
        // second would start at 1.5 already and might have nothing to save.
        window->SetScale(1);
        Pump();
        window->resize(360, 480);
        Pump();
        ASSERT_DOUBLE_EQ(QtScaledView::SavedScale(), 1.5);
        struct stat st {};
        ASSERT_EQ(stat(ConfigFile().toLocal8Bit().constData(), &st), 0);
        // The mask drops the file type bits and leaves the permission bits.
        EXPECT_EQ(st.st_mode & 0777, before ? 0640u : 0600u);
    }
}

TEST_F(ScaledViewTest, TheFirstStartIsTheLargestQuarterStepThatFitsMostOfTheDesktop) {
    // The window with its frame within 85 % of the available height (and the whole width).
    struct Case {
        QSize available;
        double bare;   // no frame known
        double framed; // a frame of 4 x 30 pixels, as openbox draws it
    };
    const Case cases[] = {
        {{800, 600}, 1.5, 1.5},     {{1024, 768}, 2.0, 1.75},  {{1440, 900}, 2.25, 2.25},
        {{1920, 1080}, 2.75, 2.75}, {{2560, 1440}, 3.75, 3.5}, {{1024, 500}, 1.25, 1.0},
        {{640, 400}, 1.0, 1.0},     {{300, 2000}, 1.25, 1.0},
    };
    // For 1024 x 768, 85 % of the height is 652.8. Without a frame 652.8 / 320 = 2.04 gives 2;
    // with one, 622.8 / 320 = 1.95 drops to 1.75. In the 300 x 2000 case the width decides: 296 /
    // 240 = 1.23 gives 1. The result does not go below 1, even where 310 / 320 would.
    for (const Case& c : cases) {
        SCOPED_TRACE(Shown(c.available));
        EXPECT_DOUBLE_EQ(QtScaledView::FirstScale(c.available, {0, 0}), c.bare);
        EXPECT_DOUBLE_EQ(QtScaledView::FirstScale(c.available, {4, 30}), c.framed);
    }
}

TEST_F(ScaledViewTest, AKeptScaleThatNoLongerFitsIsBroughtDown) {
    // The largest scale at which window and frame fit the available desktop.
    EXPECT_DOUBLE_EQ(QtScaledView::LargestScale({1024, 768}, {0, 0}), 2.4);
    // Unlike the first scale, this limit uses the full height and is not rounded to quarter steps:
    // (768 - 30) / 320 = 2.30625.
    EXPECT_DOUBLE_EQ(QtScaledView::LargestScale({1024, 768}, {4, 30}), 738.0 / 320);
    EXPECT_DOUBLE_EQ(QtScaledView::LargestScale({300, 2000}, {4, 30}), 296.0 / 240);
    // 200 / 240 is below 1, yet 1 is the floor, even though the window is then larger than the
    // desktop.
    EXPECT_DOUBLE_EQ(QtScaledView::LargestScale({200, 200}, {0, 0}), 1);

    // Kept at 3 on a larger desktop, started on the offscreen 800 x 800 one.
    QSettings(ConfigFile(), QSettings::NativeFormat).setValue("screen/scale", 3.0);
    QtScaledView next(new QtScreen());
    // 3 x 320 = 960 exceeds 800, so the scale comes down to 800 / 320 = 2.5.
    EXPECT_EQ(next.size(), QSize(600, 800));
    // A kept scale that fits stays.
    QSettings(ConfigFile(), QSettings::NativeFormat).setValue("screen/scale", 1.25);
    QtScaledView fits(new QtScreen());
    EXPECT_EQ(fits.size(), QSize(300, 400));
}

TEST_F(ScaledViewTest, QtsOwnPopupsStayInsideTheDeviceScreen) {
    HWND top = CreateTop(WS_POPUP | WS_VISIBLE, 0, 0, 240, 320);
    Pump();
    QWidget* field = WidgetOf(top);
    ASSERT_NE(field, nullptr);
    // A menu opened near the screen's right edge, as the field's context menu is.
    QMenu menu(field);
    menu.addAction(QStringLiteral("Select All\tCtrl+A"));
    menu.addAction(QStringLiteral("Paste\tCtrl+V"));
    menu.popup(field->mapToGlobal(QPoint(230, 310)));
    Pump();
    // The position asked for leaves 10 pixels to the right and below, so the menu has to be moved
    // to fit inside the scene.
    QGraphicsProxyWidget* proxy = menu.graphicsProxyWidget();
    ASSERT_NE(proxy, nullptr) << "the menu shows in the scene, scaled with the screen";
    const QRectF screen = proxy->scene()->sceneRect();
    EXPECT_TRUE(screen.contains(proxy->sceneBoundingRect())) << Shown(proxy->sceneBoundingRect());
    menu.close();
}

TEST_F(ScaledViewTest, AKeptScaleThatIsNoScaleIsIgnored) {
    // One value that is no number, two below 1, one not-a-number, for which ordinary range
    // comparisons are all false, and one far too large.
    for (const char* kept : {"abc", "0", "0.5", "nan", "1e9"}) {
        QSettings(ConfigFile(), QSettings::NativeFormat).setValue("screen/scale", kept);
        // 0 is the answer for no usable scale. The view then opens as on a first start, at 2 on
        // this desktop.
        EXPECT_EQ(QtScaledView::SavedScale(), 0) << kept;
        QtScaledView next(new QtScreen());
        EXPECT_EQ(next.size(), QSize(480, 640)) << kept;
    }
}

} // namespace
