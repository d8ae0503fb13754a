// The combo box widget: an editable QComboBox whose list opens and closes through the core.
#pragma once

#include <QComboBox>

#include "kernel/WinDef.h"

namespace ce {

class QtComboBox : public QComboBox {
    Q_OBJECT
  public:
    explicit QtComboBox(HWND hwnd);
    bool PopupShown() const { return m_popup; }
    void showPopup() override;
    void hidePopup() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void FitField();

    HWND m_hwnd;
    bool m_popup = false;
};

} // namespace ce
