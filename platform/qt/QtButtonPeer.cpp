/*
 * Shows a core button as a Qt widget and turns the user's taps into core focus changes and clicks.
 * The core's style picks the widget once, in MakeWidget; the Sync methods then find out by
 * qobject_cast which kind they hold. State flows from the core through the Sync methods, and user
 * input flows back through OnPressed and OnClicked, which do nothing while Quiet() holds.
 */
#include "qt/QtButtonPeer.h"

#include <QGroupBox>
#include <QPushButton>

#include "qt/QtConvert.h"
#include "qt/QtDriver.h"
#include "qt/QtFontCache.h"
#include "qt/QtPushButton.h"
#include "user/WinUser.h"

namespace ce {

bool QtButtonPeer::IsGroupBox() const {
    // The type is a number within the masked bits, not a flag, so it is compared whole.
    return (Style() & BS_TYPEMASK) == BS_GROUPBOX;
}

QWidget* QtButtonPeer::MakeWidget() {
    if (IsGroupBox()) {
        auto* box = new QGroupBox();
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
        return box;
    }
    auto* button = new QtPushButton(Hwnd());
    // The core moves the focus and runs the dialog keys.
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoDefault(false);
    connect(button, &QPushButton::pressed, this, &QtButtonPeer::OnPressed);
    connect(button, &QPushButton::clicked, this, &QtButtonPeer::OnClicked);
    return button;
}

void QtButtonPeer::SyncText() {
    QString text = ToQString(Text());
    if (auto* box = qobject_cast<QGroupBox*>(Widget())) {
        box->setTitle(text);
    } else if (auto* button = qobject_cast<QPushButton*>(Widget())) {
        button->setText(text);
    }
}

void QtButtonPeer::SyncFont() {
    if (HasFont()) {
        Widget()->setFont(QtDriver::Instance()->Fonts().Get(Font()).font);
    }
}

void QtButtonPeer::SyncStyle() {
    if (auto* button = qobject_cast<QPushButton*>(Widget())) {
        button->setDefault((Style() & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
    }
}

void QtButtonPeer::SyncContent(WPARAM, LPARAM pushed) {
    if (auto* button = qobject_cast<QPushButton*>(Widget())) {
        // Changes the drawing alone: setDown(true) emits neither pressed nor clicked, so nothing
        // echoes back to the core.
        button->setDown(pushed != 0);
    }
}

// A tap takes the focus, as a button does on Windows.
void QtButtonPeer::OnPressed() {
    if (Quiet()) {
        return;
    }
    Input().Activate();
    if (GetFocus() != Hwnd()) {
        SetFocus(Hwnd());
    }
}

void QtButtonPeer::OnClicked() {
    if (!Quiet()) {
        // Posted rather than sent, so Qt's click handling finishes before the core acts on it.
        PostMessageW(Hwnd(), BM_CLICK, 0, 0);
    }
}

} // namespace ce
