/*
 * Builds a message box as an ordinary child widget and translates between the Win32 flags and IDs
 * and Qt's buttons and icons. The type bits pick the buttons and the icon at construction, and a
 * click comes back through OnClicked, which stores the matching ID. That non-zero ID is what
 * Done() tests. The constructor sets no position, so Place has to follow it. Cancel presses a
 * button in code and so ends in the same OnClicked.
 */
#include "qt/QtMessageFrame.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "qt/QtConvert.h"

namespace ce {

namespace {

// The MB_ button-set values for these three boxes, written as numbers; they are compared after
// MB_TYPEMASK has removed the icon bits.
constexpr UINT kAbortRetryIgnore = 2;
constexpr UINT kYesNoCancel = 3;
constexpr UINT kRetryCancel = 5;
constexpr int kMargin = 4;

QMessageBox::StandardButtons ButtonsOf(UINT type) {
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case kAbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case kYesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MB_YESNO:
        return QMessageBox::Yes | QMessageBox::No;
    case kRetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    // MB_OK and unknown sets both end here, so a box has at least one button to close it.
    default:
        return QMessageBox::Ok;
    }
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

// Each path returns a non-zero ID, because a result of 0 reads as "no button chosen yet" in
// Done().
int ResultOf(QMessageBox::StandardButton button) {
    switch (button) {
    case QMessageBox::Ok:
        return IDOK;
    case QMessageBox::Cancel:
        return IDCANCEL;
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Abort:
        return IDABORT;
    case QMessageBox::Retry:
        return IDRETRY;
    case QMessageBox::Ignore:
        return IDIGNORE;
    default:
        return IDCANCEL;
    }
}

} // namespace

QtMessageFrame::QtMessageFrame(QWidget* screen, std::u16string_view text,
                               std::u16string_view caption, UINT type)
    : QFrame(screen) {
    setObjectName("ceMessageBox");
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    // A child widget does not fill its background by default; without this the screen would show
    // through around the contents.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    auto* title = new QLabel(ToQString(caption), this);
    title->setObjectName("ceMessageCaption");
    title->setAutoFillBackground(true);
    QPalette strip = title->palette();
    strip.setColor(QPalette::Window, QColor(0, 0, 128));
    strip.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(strip);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setContentsMargins(kMargin, 2, kMargin, 2);
    layout->addWidget(title);

    // Made without a parent and then adopted as a plain child: a dialog born inside the scaled
    // view's scene would be embedded there as a window of its own.
    m_box = new QMessageBox(IconOf(type), ToQString(caption), ToQString(text), ButtonsOf(type));
    // From here the frame owns the box and deletes it along with itself.
    m_box->setParent(this, Qt::Widget);
    m_box->setWindowTitle(ToQString(caption));
    // Qt's own object name for the text label. If it is not found, the text just stays unwrapped.
    // Wrapping makes the height depend on the width, which Place allows for.
    if (auto* label = m_box->findChild<QLabel*>("qt_msgbox_label")) {
        label->setWordWrap(true);
    }
    layout->addWidget(m_box);
    connect(m_box, &QMessageBox::buttonClicked, this, &QtMessageFrame::OnClicked);
}

// Centres on the owner first and clamps to the screen afterwards. An owner at left 20 and 200 wide
// with a box 100 wide gives x = 20 + 50 = 70.
void QtMessageFrame::Place(const QRect& over) {
    QWidget* screen = parentWidget();
    int maxWidth = screen->width() - 2 * kMargin;
    setMaximumWidth(maxWidth);
    QSize hint = sizeHint();
    int width = std::min(hint.width(), maxWidth);
    // Wrapped text grows taller as the box gets narrower, so the height is asked for at the final
    // width and not taken from the hint.
    int height =
        layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : hint.height();
    height = std::min(height, screen->height());
    int x = over.left() + (over.width() - width) / 2;
    int y = over.top() + (over.height() - height) / 2;
    // The inner max keeps the upper bound from dropping below 0, which std::clamp requires; a box
    // wider than the screen then starts at 0.
    x = std::clamp(x, 0, std::max(0, screen->width() - width));
    y = std::clamp(y, 0, std::max(0, screen->height() - height));
    setGeometry(x, y, width, height);
}

void QtMessageFrame::keyPressEvent(QKeyEvent* event) {
    // An accepted key event is not passed on to the parent widget.
    event->accept();
}

void QtMessageFrame::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

void QtMessageFrame::OnClicked(QAbstractButton* button) {
    m_result = ResultOf(m_box->standardButton(button));
}

// As Windows does: Cancel when there is one, else OK when there is one, else nothing.
bool QtMessageFrame::Cancel() {
    // A box that is already answered keeps its first result.
    if (Done()) {
        return true;
    }
    for (QMessageBox::StandardButton b : {QMessageBox::Cancel, QMessageBox::Ok}) {
        if (QAbstractButton* button = m_box->button(b)) {
            // The click signal arrives before click() returns, so the result is set by then.
            // Yes/No and Abort/Retry/Ignore boxes have neither button and fall through to false.
            button->click();
            return true;
        }
    }
    return false;
}

} // namespace ce
