// Watches the whole application: the desktop's keys and input method, and presses anywhere
// but on the input panel, first finish the syllable the panel is composing.
#pragma once

#include <QObject>

namespace ce {

class QtSipCommitFilter : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace ce
