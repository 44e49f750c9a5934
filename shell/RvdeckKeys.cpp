// The main window's keyboard: where Enter goes, the frame-step and pause keys, and the one
// mnemonic clash of the design's captions.
#include "browser/DirectoryListBox.h"
#include "browser/FileListBox.h"
#include "platform/MessageBoxes.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWheelEvent>

namespace reelvane {

namespace {

bool IsEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

} // namespace

void TFormLauncher::BuildShortcuts() {
    // " &Full Screen" and "&File" both claim Alt+F. Menus win, as on the classic platform:
    // the radio button keeps its underlined caption but gives up the key.
    ButtonFullScreen->setShortcut(QKeySequence());

    // Frame steps as the players of today have taught them, each as a click on its button so
    // the button's handler, guard and errors are exactly those of the mouse.
    auto clickOn = [this](QAbstractButton* button, const QList<QKeySequence>& keys) {
        auto* shortcut = new QShortcut(this);
        shortcut->setKeys(keys);
        connect(shortcut, &QShortcut::activated, button, &QAbstractButton::click);
    };
    clickOn(SpeedButtonFrameForward,
            {QKeySequence(Qt::Key_Period), QKeySequence(Qt::CTRL | Qt::Key_Right)});
    clickOn(SpeedButtonFrameBack,
            {QKeySequence(Qt::Key_Comma), QKeySequence(Qt::CTRL | Qt::Key_Left)});

    // Pause and resume: Space stays with the focused button, so the keyboard's Pause key and
    // the media keys do it.
    auto* pause = new QShortcut(this);
    pause->setKeys({QKeySequence(Qt::Key_Pause), QKeySequence(Qt::Key_MediaTogglePlayPause),
                    QKeySequence(Qt::Key_MediaPlay), QKeySequence(Qt::Key_MediaPause)});
    connect(pause, &QShortcut::activated, this, &TFormLauncher::PauseKeyPress);
}

void TFormLauncher::PauseKeyPress() {
    // A moving video (tracking on) stops on its frame as "&Stop" does; a standing one plays on
    // as "&Play" does. A disabled button does nothing, as it would for the mouse.
    (Timer1->isActive() ? ButtonStopVideo : ButtonPlay)->click();
}

bool TFormLauncher::eventFilter(QObject* watched, QEvent* event) {
    // The keys of watching and the wheel over the picture come first, wherever the focus is.
    if (event->type() == QEvent::KeyPress &&
        WatchingKeyPress(watched, *static_cast<QKeyEvent*>(event))) {
        return true;
    }
    if (event->type() == QEvent::Wheel &&
        PictureWheel(watched, *static_cast<QWheelEvent*>(event))) {
        return true;
    }
    // Enter, taken at its first delivery to the focused control of this window, before it
    // travels up to the parents:
    // - a push button clicks itself, as the focused button does on the classic platform;
    // - the directory list keeps it for opening a folder;
    // - the file list plays the highlighted file, as a double-click does (nothing when no
    //   file is highlighted);
    // - everywhere else (check box and radio buttons included) it clicks the default button,
    //   ButtonPlay1.
    if (event->type() != QEvent::KeyPress || !IsEnter(*static_cast<QKeyEvent*>(event))) {
        return QMainWindow::eventFilter(watched, event);
    }
    QWidget* focus = QApplication::focusWidget();
    if (!focus || watched != focus || !isAncestorOf(focus) ||
        QApplication::activeModalWidget() != nullptr ||
        qobject_cast<TDirectoryListBox*>(focus) != nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        button->click();
    } else if (focus == ListBoxVideos) {
        if (ListBoxVideos->ItemIndex() >= 0) {
            Guarded(this, [this] { ListBoxVideosDblClick(); });
        }
    } else {
        ButtonPlay1->click();
    }
    return true;
}

} // namespace reelvane
