// A bare Qt dialog with the main dialog's few widgets, to time a start beside: it ends at once
// when its first paint is over.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>

namespace {

// An event filter sees only the events of the object it is installed on, so paints of the child
// widgets do not count here.
class FirstPaintExit : public QObject {
  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !m_queued) {
            // Further paints before the queued call runs must not queue a second exit.
            m_queued = true;
            // After the pass this paint belongs to.
            QMetaObject::invokeMethod(
                this,
                [] {
                    // _Exit runs no destructors and need not flush stdio, so pending output is
                    // flushed by hand.
                    std::fflush(nullptr);
                    std::_Exit(0);
                },
                Qt::QueuedConnection);
        }
        // The event is passed on unfiltered, so the dialog still paints itself.
        return QObject::eventFilter(watched, event);
    }

  private:
    bool m_queued = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QString::fromUtf8("포스비아"));
    dialog.setFixedSize(240, 320);
    auto* label = new QLabel(QString::fromUtf8("동"), &dialog);
    label->setGeometry(8, 14, 16, 18);
    auto* combo = new QComboBox(&dialog);
    combo->setEditable(true);
    combo->setGeometry(26, 12, 140, 22);
    combo->addItems({QString::fromUtf8("역삼"), QString::fromUtf8("을지로")});
    combo->setEditText(QString());
    auto* button = new QPushButton(QString::fromUtf8("검색"), &dialog);
    button->setGeometry(170, 12, 62, 22);
    button->setDefault(true);
    auto* tree = new QTreeWidget(&dialog);
    tree->setGeometry(8, 40, 224, 250);
    tree->setColumnCount(2);
    tree->setHeaderLabels({QString::fromUtf8("우편"), QString::fromUtf8("주소")});
    tree->setColumnWidth(0, 50);
    tree->setColumnWidth(1, 200);
    tree->setRootIsDecorated(false);
    combo->setFocus();

    FirstPaintExit exitAtPaint;
    // Installed before show(), so the first paint cannot slip by.
    dialog.installEventFilter(&exitAtPaint);
    dialog.show();
    // The loop delivers the paint and then the queued call, which ends the process from inside
    // exec() with status 0.
    return app.exec();
}
