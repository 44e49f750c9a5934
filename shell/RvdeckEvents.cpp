// Binds every control's events to the window's handlers. Each handler runs inside the error
// guard, so an error it lets out reaches the default error box and never Qt's event loop.
#include "browser/FileListBox.h"
#include "controls/Slider.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "shell/Rvdeck.h"

#include <QAction>

namespace reelvane {

namespace {

using Handler = void (TFormLauncher::*)();

} // namespace

// Attaches each control to its handler in one pass, so the controls must exist first: the pointers
// it reads are set by the Build methods, and Slider1 and ListBoxVideos are dereferenced outright.
// It must run once only, because a second run would add a second connection to every signal and
// each click would then run its handler twice.
void TFormLauncher::ConnectHandlers() {
    // Turns a member-function pointer into a closure without parameters. Qt lets a slot take fewer
    // arguments than its signal, so the bool of clicked, triggered and toggled is simply dropped.
    auto guarded = [this](Handler handler) {
        // Both closures copy the handler pointer, since they run long after this method and its
        // locals are gone.
        return [this, handler] { Guarded(this, [this, handler] { (this->*handler)(); }); };
    };
    // Passing the window as context object makes Qt drop the connection when the window is
    // destroyed. QAbstractButton covers both the push buttons and the tool buttons.
    auto onClick = [&](QAbstractButton* button, Handler handler) {
        connect(button, &QAbstractButton::clicked, this, guarded(handler));
    };
    auto onTriggered = [&](QAction* action, Handler handler) {
        connect(action, &QAction::triggered, this, guarded(handler));
    };

    onClick(ButtonQuit, &TFormLauncher::ButtonQuitClick);
    onTriggered(Exit1, &TFormLauncher::Exit1Click);
    onTriggered(Instructions1, &TFormLauncher::Instructions1Click);
    onTriggered(ErrorMessages1, &TFormLauncher::ErrorMessages1Click);
    onTriggered(About1, &TFormLauncher::About1Click);

    // Index i holds the handler of slot i + 1, so kStore[0] serves the button named ButtonStore1.
    // The order must match the button arrays filled by BuildSlotGrid; a larger kSlotCount would
    // leave null entries at the end.
    static constexpr Handler kStore[kSlotCount] = {
        &TFormLauncher::ButtonStore1Click, &TFormLauncher::ButtonStore2Click,
        &TFormLauncher::ButtonStore3Click, &TFormLauncher::ButtonStore4Click,
        &TFormLauncher::ButtonStore5Click, &TFormLauncher::ButtonStore6Click,
        &TFormLauncher::ButtonStore7Click, &TFormLauncher::ButtonStore8Click,
        &TFormLauncher::ButtonStore9Click, &TFormLauncher::ButtonStore10Click};
    static constexpr Handler kPlay[kSlotCount] = {
        &TFormLauncher::ButtonPlay1Click, &TFormLauncher::ButtonPlay2Click,
        &TFormLauncher::ButtonPlay3Click, &TFormLauncher::ButtonPlay4Click,
        &TFormLauncher::ButtonPlay5Click, &TFormLauncher::ButtonPlay6Click,
        &TFormLauncher::ButtonPlay7Click, &TFormLauncher::ButtonPlay8Click,
        &TFormLauncher::ButtonPlay9Click, &TFormLauncher::ButtonPlay10Click};
    for (int i = 0; i < kSlotCount; ++i) {
        onClick(ButtonStore[i], kStore[i]);
        onClick(ButtonPlayStored[i], kPlay[i]);
    }

    // A radio button's handler runs when it becomes checked, by the user or the program.
    connect(ButtonFullScreen, &QRadioButton::toggled, this,
            [run = guarded(&TFormLauncher::ButtonFullScreenClick)](bool checked) {
                // Choosing one radio button also unchecks the other, and both emit toggled.
                // Without this test, picking Window would run the Full Screen handler as well.
                if (checked) {
                    run();
                }
            });
    connect(ButtonWindow, &QRadioButton::toggled, this,
            [run = guarded(&TFormLauncher::ButtonWindowClick)](bool checked) {
                if (checked) {
                    run();
                }
            });

    // A disabled button emits no clicked signal, so the enabled state set elsewhere decides
    // whether these handlers can run. PauseKeyPress clicks the Stop and Play buttons and so
    // arrives here too.
    onClick(ButtonStopVideo, &TFormLauncher::ButtonStopVideoClick);
    onClick(ButtonPlay, &TFormLauncher::ButtonPlayClick);
    onClick(ButtonRewind, &TFormLauncher::ButtonRewindClick);
    onClick(SpeedButtonFrameForward, &TFormLauncher::SpeedButtonFrameForwardClick);
    onClick(SpeedButtonFrameBack, &TFormLauncher::SpeedButtonFrameBackClick);
    onClick(BitBtnSaveAsBMP, &TFormLauncher::BitBtnSaveAsBMPClick);
    // Raised by every change of the box, by the user or the program.
    connect(CheckBoxReverse, &QCheckBox::toggled, this,
            guarded(&TFormLauncher::CheckBoxReverseClick));
    connect(Timer1, &QTimer::timeout, this, guarded(&TFormLauncher::Timer1Timer));
    connect(MediaPlayer1, &TMediaPlayer::OnNotify, this,
            guarded(&TFormLauncher::MediaPlayer1Notify));

    // The slider's events are assigned callables, not signals: a later assignment replaces this
    // one, and Qt cuts nothing when the window goes.
    Slider1->OnValueChange = [run = guarded(&TFormLauncher::Slider1ValueChange)](TSlider*) {
        run();
    };
    Slider1->OnMouseDown = [run = guarded(&TFormLauncher::Slider1MouseDown)](
                               TSlider*, TMouseButton, Qt::KeyboardModifiers, int, int) { run(); };
    Slider1->OnMouseUp = [run = guarded(&TFormLauncher::Slider1MouseUp)](
                             TSlider*, TMouseButton, Qt::KeyboardModifiers, int, int) { run(); };
    Slider1->OnEndDrag = [run = guarded(&TFormLauncher::Slider1EndDrag)](TSlider*) { run(); };

    ListBoxVideos->OnChange = [run = guarded(&TFormLauncher::ListBoxVideosChange)](TFileListBox*) {
        run();
    };
    ListBoxVideos->OnDblClick =
        [run = guarded(&TFormLauncher::ListBoxVideosDblClick)](TFileListBox*) { run(); };
    onClick(ButtonPlaySelected, &TFormLauncher::ButtonPlaySelectedClick);
    onClick(ButtonPlayNext, &TFormLauncher::ButtonPlayNextClick);
    // Button14 is the "Play Previous" button.
    onClick(Button14, &TFormLauncher::Button14Click);
}

} // namespace reelvane
