// The tap-and-hold ring: dots lit one by one around the stylus while it is held.
#pragma once

#include <QWidget>

namespace ce {

class QtHoldRing : public QWidget {
    Q_OBJECT
  public:
    explicit QtHoldRing(QWidget* screen);
    // center in the screen widget's coordinates; lit 0 hides the ring.
    void Show(QPoint center, int lit, int total);
    int Lit() const { return isVisible() ? m_lit : 0; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int m_lit = 0;
    int m_total = 1;
};

} // namespace ce
