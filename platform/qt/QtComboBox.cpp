#include "qt/QtComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QValidator>
#include <algorithm>

#include "driver/CoreCalls.h"
#include "qt/QtConvert.h"
#include "qt/QtPainterSurface.h"
#include "qt/QtPeer.h"

namespace ce {

namespace {

// Without CBS_AUTOHSCROLL the field refuses text wider than it is.
class FitValidator : public QValidator {
  public:
    FitValidator(HWND hwnd, QObject* parent) : QValidator(parent), m_hwnd(hwnd) {}
    State validate(QString& input, int&) const override {
        return ComboIsEditTextAllowed(m_hwnd, ToU16(input)) ? Acceptable : Invalid;
    }

  private:
    HWND m_hwnd;
};

// The field and the button where the core has them, so the text the core takes is the text
// the field shows without scrolling.
class CoreGeometryStyle : public QProxyStyle {
  public:
    explicit CoreGeometryStyle(HWND hwnd)
        : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), m_hwnd(hwnd) {}
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (control == CC_ComboBox && sub == SC_ComboBoxEditField) {
            RECT edit = ComboGetEditRect(m_hwnd);
            // One more column for the caret after the last character.
            return QRect(static_cast<int>(edit.left), static_cast<int>(edit.top),
                         static_cast<int>(edit.right - edit.left) + 1,
                         static_cast<int>(edit.bottom - edit.top));
        }
        if (control == CC_ComboBox && sub == SC_ComboBoxArrow) {
            return QtPainterSurface::ToRect(ComboGetButtonRect(m_hwnd));
        }
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }

  private:
    HWND m_hwnd;
};

} // namespace

QtComboBox::QtComboBox(HWND hwnd) : m_hwnd(hwnd) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setFocusPolicy(Qt::ClickFocus);
    lineEdit()->setFocusPolicy(Qt::ClickFocus);
    lineEdit()->setValidator(new FitValidator(hwnd, this));
    // Qt picks the item equal to the text when the field loses the focus, also to the list
    // opening: a combo box selects only what the user chose.
    QObject::disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
    // Qt closes its list in ways that pass hidePopup by (Escape, a tap outside).
    view()->window()->installEventFilter(this);
    view()->installEventFilter(this);
    auto* style = new CoreGeometryStyle(hwnd);
    style->setParent(this);
    setStyle(style);
    FitField();
}

void QtComboBox::FitField() {
    // Qt's field keeps two pixels each side and room for glyphs that overhang; the core
    // measures the text alone.
    QFontMetrics metrics = lineEdit()->fontMetrics();
    int overhang = std::max(0, -metrics.minLeftBearing()) + std::max(0, -metrics.minRightBearing());
    lineEdit()->setTextMargins(-2, 0, -2 - overhang, 0);
}

void QtComboBox::changeEvent(QEvent* event) {
    QComboBox::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        FitField();
    }
}

bool QtComboBox::eventFilter(QObject* watched, QEvent* event) {
    // F4, Alt+Up and Alt+Down close the open list, as they open it.
    if (event->type() == QEvent::KeyPress && (watched == view() || watched == view()->window())) {
        auto* key = static_cast<QKeyEvent*>(event);
        bool alt = (key->modifiers() & Qt::AltModifier) != 0;
        if (key->key() == Qt::Key_F4 ||
            (alt && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down))) {
            hidePopup();
            return true;
        }
    }
    if (event->type() == QEvent::Hide && watched == view()->window() && m_popup) {
        m_popup = false;
        if (!QtPeer::Quiet()) {
            ComboUserDropDown(m_hwnd, false);
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void QtComboBox::showPopup() {
    if (m_popup) {
        return;
    }
    m_popup = true;
    if (!QtPeer::Quiet()) {
        ComboUserDropDown(m_hwnd, true);
    }
    if (m_popup) {
        QComboBox::showPopup();
    }
}

void QtComboBox::hidePopup() {
    bool was = m_popup;
    m_popup = false;
    QComboBox::hidePopup();
    if (was && !QtPeer::Quiet()) {
        ComboUserDropDown(m_hwnd, false);
    }
}

} // namespace ce
