// A message box on the screen: a caption strip over a QMessageBox, centred over its owner.
#pragma once

#include <QFrame>
#include <string_view>

#include "user/WinUser.h"

class QAbstractButton;
class QMessageBox;

namespace ce {

class QtMessageFrame : public QFrame {
    Q_OBJECT
  public:
    QtMessageFrame(QWidget* screen, std::u16string_view text, std::u16string_view caption,
                   UINT type);

    // Centres the box over a rectangle of the screen, inside the screen.
    void Place(const QRect& over);
    bool Done() const { return m_result != 0; }
    // IDOK, IDCANCEL, IDYES, ... once a button was chosen.
    int Result() const { return m_result; }
    // Closes the box as its Escape key would; false for a box that Escape does not close.
    bool Cancel();
    QMessageBox* Box() const { return m_box; }

  protected:
    // Keys in the box stay in the box: none reaches the windows behind it.
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

  private:
    void OnClicked(QAbstractButton* button);

    QMessageBox* m_box;
    int m_result = 0;
};

} // namespace ce
