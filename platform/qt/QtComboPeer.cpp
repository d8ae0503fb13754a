#include "qt/QtComboPeer.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextCharFormat>
#include <algorithm>

#include "driver/CoreCalls.h"
#include "driver/Driver.h"
#include "qt/QtComboBox.h"
#include "qt/QtConvert.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"
#include "user/WinUser.h"

namespace ce {

QWidget* QtComboPeer::MakeWidget() {
    auto* combo = new QtComboBox(Hwnd());
    m_combo = combo;
    m_edit = combo->lineEdit();
    connect(combo->lineEdit(), &QLineEdit::textEdited, this, &QtComboPeer::OnEdited);
    connect(combo, qOverload<int>(&QComboBox::activated), this, &QtComboPeer::OnActivated);
    // A screen reader names the field by its label, as Windows does.
    const QString label = ToQString(WindowGetLabel(Hwnd()));
    combo->setAccessibleName(label);
    m_edit->setAccessibleName(label);
    Reload();
    return combo;
}

// The combo box takes the focus and hands keys and input methods to its field.
QWidget* QtComboPeer::FocusWidget() const {
    return m_combo;
}

// The dialog keys and the list keys go to the core; the field edits the rest itself.
bool QtComboPeer::KeepsKey(const QKeyEvent& event) const {
    switch (event.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_F4:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;
    default:
        return true;
    }
}

// All items in one insertion: the model tells its views once.
void QtComboPeer::Reload() {
    QtComboBox* combo = m_combo;
    combo->clear();
    QStringList texts;
    for (const std::u16string& item : ComboGetItems(Hwnd())) {
        texts.append(ToQString(item));
    }
    combo->addItems(texts);
    SyncSelection();
}

QString QtComboPeer::ItemText(int index) const {
    auto length = SendMessageW(Hwnd(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length < 0) {
        return QString();
    }
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(SendMessageW(
        Hwnd(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()))));
    return ToQString(text);
}

// After the list changes Qt may move its current item and edit text: the core's win.
void QtComboPeer::SyncSelection() {
    QtComboBox* combo = m_combo;
    int sel = static_cast<int>(SendMessageW(Hwnd(), CB_GETCURSEL, 0, 0));
    if (sel >= combo->count()) {
        sel = -1;
    }
    QLineEdit* edit = combo->lineEdit();
    int cursor = edit->cursorPosition();
    int start = edit->selectionStart();
    int length = edit->selectionLength();
    if (combo->currentIndex() != sel) {
        combo->setCurrentIndex(sel);
    }
    QString text = ToQString(Text());
    if (edit->text() != text) {
        edit->setText(text);
    } else {
        if (length > 0) {
            edit->setSelection(start, length);
        } else {
            edit->setCursorPosition(cursor);
        }
    }
}

void QtComboPeer::SyncText() {
    if (!m_combo) {
        return;
    }
    QString text = ToQString(Text());
    if (m_edit->text() != text) {
        m_edit->setText(text);
    }
}

void QtComboPeer::SyncFont() {
    if (!m_combo || !HasFont()) {
        return;
    }
    const QtFont& font = QtDriver::Instance()->Fonts().Get(Font());
    m_combo->setFont(font.font);
    RECT r{};
    GetWindowRect(Hwnd(), &r);
    int list = ComboGetDroppedHeight(Hwnd()) - static_cast<int>(r.bottom - r.top);
    m_combo->setMaxVisibleItems(std::max(1, list / std::max(1, font.ce.height + 2)));
}

// Each change is applied to the one item it names, so a list filled item by item costs time
// in proportion to its length.
void QtComboPeer::SyncContent(WPARAM kind, LPARAM index) {
    QtComboBox* combo = m_combo;
    if (!combo) {
        return;
    }
    int count = static_cast<int>(SendMessageW(Hwnd(), CB_GETCOUNT, 0, 0));
    int at = static_cast<int>(index);
    switch (kind) {
    case CBCONTENT_INSERT:
        if (at >= 0 && at < count && combo->count() + 1 == count) {
            combo->insertItem(at, ItemText(at));
        }
        break;
    case CBCONTENT_DELETE:
        if (at >= 0 && at < combo->count() && combo->count() == count + 1) {
            combo->removeItem(at);
        }
        break;
    case CBCONTENT_RESET:
        combo->clear();
        break;
    case CBCONTENT_DROPPED:
        if (index && !combo->PopupShown() && combo->isVisible()) {
            combo->showPopup();
        } else if (!index && combo->PopupShown()) {
            combo->hidePopup();
        }
        return;
    case CBCONTENT_EDITSEL: {
        int start = LOWORD(static_cast<DWORD_PTR>(index)),
            end = HIWORD(static_cast<DWORD_PTR>(index));
        if (start == end) {
            m_edit->setCursorPosition(end);
        } else {
            m_edit->setSelection(start, end - start);
        }
        return;
    }
    default:
        break;
    }
    // Every change of the core's list comes here, so only a change that was not followed
    // leaves the counts apart.
    if (combo->count() != count) {
        Reload();
    } else {
        SyncSelection();
    }
}

void QtComboPeer::InputText(int erase, std::u16string_view commit, std::u16string_view preedit) {
    QLineEdit* edit = m_edit;
    if (!edit) {
        QtPeer::InputText(erase, commit, preedit);
        return;
    }
    // Taken back as the Backspace key would, so a selection goes first.
    for (int i = 0; i < erase; ++i) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &release);
    }
    QString text = ToQString(preedit);
    QList<QInputMethodEvent::Attribute> attributes;
    if (!text.isEmpty()) {
        QTextCharFormat underline;
        underline.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        attributes.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0,
                                                       static_cast<int>(text.size()), underline));
        attributes.append(QInputMethodEvent::Attribute(
            QInputMethodEvent::Cursor, static_cast<int>(text.size()), 1, QVariant()));
    }
    if (erase > 0 && commit.empty() && text.isEmpty()) {
        return;
    }
    QInputMethodEvent event(text, attributes);
    event.setCommitString(ToQString(commit));
    QApplication::sendEvent(edit, &event);
}

void QtComboPeer::OnEdited(const QString& text) {
    if (Quiet()) {
        return;
    }
    if (!ComboUserEdit(Hwnd(), ToU16(text))) {
        QuietScope quiet;
        SyncText();
    }
}

void QtComboPeer::OnActivated(int index) {
    if (!Quiet()) {
        ComboUserSelect(Hwnd(), index);
    }
}

} // namespace ce
