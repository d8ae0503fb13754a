#include "qt/QtComboBox.h"

#include <QLineEdit>
#include <QValidator>

#include "qt/QtConvert.h"
#include "qt/QtPeer.h"
#include "user/ComboBox.h"

namespace ce {

namespace {

// Without CBS_AUTOHSCROLL the field refuses text wider than it is.
class FitValidator : public QValidator {
  public:
    FitValidator(HWND hwnd, QObject* parent) : QValidator(parent), m_hwnd(hwnd) {}
    State validate(QString& input, int&) const override {
        return ComboAcceptsEditText(m_hwnd, ToU16(input)) ? Acceptable : Invalid;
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
}

void QtComboBox::showPopup() {
    if (m_popup)
        return;
    m_popup = true;
    if (!QtPeer::Quiet())
        ComboUserDropDown(m_hwnd, true);
    if (m_popup)
        QComboBox::showPopup();
}

void QtComboBox::hidePopup() {
    bool was = m_popup;
    m_popup = false;
    QComboBox::hidePopup();
    if (was && !QtPeer::Quiet())
        ComboUserDropDown(m_hwnd, false);
}

} // namespace ce
