// COMBOBOX: the edit text and list live in the core; the QComboBox shows them and gives
// editing, the desktop's input methods and the drop-down list.
#pragma once

#include <QLineEdit>
#include <QPointer>

#include "qt/QtComboBox.h"
#include "qt/QtPeer.h"

namespace ce {

class QtComboPeer : public QtPeer {
    Q_OBJECT
  public:
    explicit QtComboPeer(HWND hwnd) : QtPeer(hwnd) {}
    // The field shows the panel's syllable as an input method's pre-edit, underlined.
    void InputText(int erase, std::u16string_view commit, std::u16string_view preedit) override;

  protected:
    QWidget* MakeWidget() override;
    QWidget* FocusWidget() const override;
    bool KeepsKey(const QKeyEvent& event) const override;
    void SyncText() override;
    void SyncFont() override;
    void SyncContent(WPARAM kind, LPARAM index) override;

  private:
    void Reload();
    // The core's text of one item.
    QString ItemText(int index) const;
    void SyncSelection();
    void OnEdited(const QString& text);
    void OnActivated(int index);

    QPointer<QtComboBox> m_combo;
    QPointer<QLineEdit> m_edit;
};

} // namespace ce
