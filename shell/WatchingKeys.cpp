// The keys of watching (playback/WatchKeys.h): taken at their first delivery, to the focused
// control of this window or to the driver's full-screen window, before any control can use
// them, so they work wherever the focus is. Plain arrows, Home, End and letters stay the
// controls' own.
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QKeyEvent>

namespace reelvane {

bool TFormLauncher::WatchingKeyPress(QObject* watched, const QKeyEvent& key) {
    const std::optional<WatchCommand> command = WatchCommandFor(key.key(), key.modifiers());
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!command || widget == nullptr || QApplication::activeModalWidget() != nullptr) {
        return false;
    }
    QWidget* window = widget->window();
    if (window != this && window != MediaPlayer1->DriverWindowShown()) {
        return false; // a dialog, a menu or a list's pop-up keeps its keys
    }
    // This is the key's first delivery to a widget (the focused control, as a rule): taken
    // here, it goes no further, neither to the control nor up to its parents.
    Guarded(this, [this, command] { RunWatchCommand(*command); });
    return true;
}

void TFormLauncher::RunWatchCommand(WatchCommand command) {
    switch (command) {
    case WatchCommand::SoundDown:
        SoundLevelDown();
        break;
    case WatchCommand::SoundUp:
        SoundLevelUp();
        break;
    case WatchCommand::SoundMute:
        SoundMuteToggle();
        break;
    case WatchCommand::BackShort:
    case WatchCommand::OnShort:
    case WatchCommand::BackLong:
    case WatchCommand::OnLong:
        SeekByKey(SeekSeconds(command));
        break;
    case WatchCommand::FirstFrame:
        SeekToFirstFrame();
        break;
    case WatchCommand::LastFrame:
        SeekToLastFrame();
        break;
    }
}

} // namespace reelvane
