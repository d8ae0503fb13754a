/*
 * Opens the About box over a live main dialog, examines it from inside its own modal loop, and
 * judges what was seen once both dialogs have closed. Two modal loops are nested: the main
 * dialog's loop runs a step that queues the inspection and then blocks in the box's DoModal, so
 * the inspection fires inside the inner loop. Its click on the close button ends that loop, and
 * the same step then ends the outer one. Measurements and images are copied into one Observed
 * value because the widgets don't outlive the loops.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/AppTestSupport.h"
#include "app/CAboutDlg.h"
#include "mfc/Afx.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"
#include "res/resource.h"
#include "shell/ShellCore.h"
#include "user/WindowCore.h"

namespace {

using apptest::FindAboutBox;
using apptest::TextOf;

// Looks at direct children only, in z-order, and returns the first match, or NULL if no text
// begins with the prefix.
HWND ChildWithText(HWND parent, const std::u16string& prefix) {
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (TextOf(child).starts_with(prefix)) {
            return child;
        }
    }
    return NULL;
}

// Runs the posted step once the current modal loop is running.
void Later(std::function<void()> step) {
    QTimer::singleShot(0, std::move(step));
}

struct Observed {
    bool found = false;
    QRect box;   // the box's widget, on the desktop
    QRect owner; // the main dialog's widget
    QSize client;
    QSize templateSize;
    QImage text; // the About text control as shown
    LOGFONTW font{};
    std::u16string textValue;
    // Starts true because the test expects false, so a value that was never filled in can't pass.
    bool doneShown = true;
};

class AboutBoxQtTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app = AfxGetApp();
        ASSERT_NE(app, nullptr);
        ASSERT_NE(ce::QtDriver::Instance(), nullptr);
    }
    // Runs even when an assertion in SetUp failed, hence the null check. The main window pointer
    // refers to a dialog on the test's stack, which is gone by now, so it must not stay set.
    void TearDown() override {
        if (app) {
            app->m_pMainWnd = NULL;
        }
    }

    CWinApp* app = nullptr;
};

QRect OnDesktop(QWidget* widget) {
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}

TEST_F(AboutBoxQtTest, OpensCentredOverTheMainDialogAndClosesWithItsButton) {
    CDialog main(IDD_SEARCH_DIALOG);
    app->m_pMainWnd = &main;
    Observed seen;
    INT_PTR aboutResult = 0;
    bool clicked = false;

    // Inside the box's modal loop: look at it, then tap "닫기". Tried again until the box is up.
    int tries = 0;
    std::function<void()> inspect = [&] {
        HWND box = FindAboutBox(main.m_hWnd);
        HWND text = box ? ChildWithText(box, u"포스비아") : NULL;
        HWND button = box ? GetDlgItem(box, IDOK) : NULL;
        QWidget* boxWidget = box ? ce::QtDriver::WidgetOf(box) : nullptr;
        QWidget* mainWidget = ce::QtDriver::WidgetOf(main.m_hWnd);
        QWidget* textWidget = text ? ce::QtDriver::WidgetOf(text) : nullptr;
        QWidget* closeButton = button ? ce::QtDriver::WidgetOf(button) : nullptr;
        // Looks again every 10 ms, up to 200 looks or about two seconds. After that it gives up
        // with found still false, and the watchdog has to close the dialogs.
        if (!boxWidget || !mainWidget || !textWidget || !closeButton || !boxWidget->isVisible()) {
            if (++tries < 200) {
                QTimer::singleShot(10, inspect);
            }
            return;
        }
        seen.found = true;
        seen.box = OnDesktop(boxWidget);
        seen.owner = OnDesktop(mainWidget);
        RECT client, size{0, 0, 129, 78};
        GetClientRect(box, &client);
        // Converts 129 by 78 dialog units to pixels in place, using the box's own font, so the
        // expected size follows the font instead of being fixed.
        MapDialogRect(box, &size);
        seen.client = QSize(client.right, client.bottom);
        seen.templateSize = QSize(size.right, size.bottom);
        seen.text = textWidget->grab().toImage();
        seen.textValue = TextOf(text);
        seen.doneShown = ce::ShellShowsDone();
        HFONT font = reinterpret_cast<HFONT>(SendMessageW(text, WM_GETFONT, 0, 0));
        GetObjectW(font, sizeof(seen.font), &seen.font);
        // Comes after all the readings, since the click ends the dialog and its widgets with it.
        QTest::mouseClick(closeButton, Qt::LeftButton, Qt::NoModifier,
                          closeButton->rect().center());
        clicked = true;
    };
    // The inspection must be queued before DoModal, which doesn't return until the box has closed.
    Later([&] {
        Later(inspect);
        CAboutDlg about;
        aboutResult = about.DoModal();
        main.EndDialog(IDCANCEL);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        // 99 is not IDOK, so a box closed by the watchdog fails the check on aboutResult.
        if (HWND box = FindAboutBox(main.m_hWnd)) {
            ::EndDialog(box, 99);
        }
        main.EndDialog(IDABORT);
    });
    watchdog.start(20000);
    INT_PTR mainResult = main.DoModal();

    ASSERT_TRUE(seen.found) << "the About box did not show";
    EXPECT_TRUE(clicked);
    EXPECT_EQ(aboutResult, IDOK);
    EXPECT_EQ(mainResult, IDCANCEL);

    // The main dialog fills the screen's width; the box is a small one at its template size.
    EXPECT_EQ(seen.owner.width(), 240);
    EXPECT_EQ(seen.client, seen.templateSize);
    EXPECT_GE(seen.box.left(), seen.owner.left());
    EXPECT_LE(seen.box.right(), seen.owner.right());
    EXPECT_LT(seen.box.height(), seen.owner.height());
    // One pixel of slack covers the half pixel that integer division drops when sizes differ by an
    // odd number.
    EXPECT_LE(std::abs(seen.box.center().x() - seen.owner.center().x()), 1);
    EXPECT_LE(std::abs(seen.box.center().y() - seen.owner.center().y()), 1);
    EXPECT_FALSE(seen.doneShown);

    // The title line shows four different Hangul glyphs, not four copies of a missing-glyph
    // box: crop one advance per syllable, starting at the first inked column.
    ASSERT_FALSE(seen.text.isNull());
    ASSERT_EQ(seen.textValue.substr(0, 4), u"포스비아");
    QImage image = seen.text.convertToFormat(QImage::Format_RGB32);
    // The bottom right pixel stands for the background, which holds as long as no text reaches
    // that corner.
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    QFontMetrics metrics(ce::QtFontCache::Make(seen.font));
    const int advance = metrics.horizontalAdvance(QString::fromUtf8("포"));
    const int lineHeight = metrics.height();
    ASSERT_GT(advance, 4);
    ASSERT_LE(lineHeight, image.height());
    int first = -1;
    // Scans column by column within the first line's height, so lower lines of text can't move the
    // starting point.
    for (int x = 0; x < image.width() && first < 0; ++x) {
        for (int y = 0; y < lineHeight; ++y) {
            if (image.pixel(x, y) != background) {
                first = x;
                break;
            }
        }
    }
    ASSERT_GE(first, 0) << "no text drawn";
    // Keeps the four crops inside the image. With first 2 and advance 12 they start at 2, 14, 26
    // and 38, and the image must be at least 50 wide.
    ASSERT_LE(first + 4 * advance, image.width());
    std::vector<QImage> cells;
    for (int i = 0; i < 4; ++i) {
        QImage cell = image.copy(first + i * advance, 0, advance, lineHeight);
        int ink = 0;
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < cell.width(); ++x) {
                ink += cell.pixel(x, y) != background;
            }
        }
        // A lone horizontal line one pixel thick gives at most advance pixels of ink, so it still
        // counts as blank.
        EXPECT_GT(ink, advance) << "syllable " << i << " is blank";
        cells.push_back(cell);
    }
    for (int i = 0; i < 4; ++i) {
        // Compares all six pairs pixel by pixel. Missing-glyph boxes would come out equal.
        for (int j = i + 1; j < 4; ++j) {
            EXPECT_TRUE(cells[i] != cells[j]) << "syllables " << i << " and " << j << " look alike";
        }
    }
}

} // namespace
