// BUTTON: a QPushButton for push buttons (the default one drawn as default), a QGroupBox for
// group boxes.
#pragma once

#include "qt/QtPeer.h"

namespace ce {

class QtButtonPeer : public QtPeer {
    Q_OBJECT
  public:
    explicit QtButtonPeer(HWND hwnd) : QtPeer(hwnd) {}

  protected:
    QWidget* MakeWidget() override;
    void SyncText() override;
    void SyncFont() override;
    void SyncStyle() override;
    void SyncContent(WPARAM kind, LPARAM pushed) override;

  private:
    bool IsGroupBox() const;
    void OnPressed();
    void OnClicked();
};

} // namespace ce
