// The sound level and mute while watching: by key (shell/WatchingKeys.cpp) or by the wheel over
// the picture. Each change goes to the device at once and is shown over the picture for a
// moment: in the panel, or in the driver's full-screen window while the picture plays there.
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "playback/PictureCaption.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QWheelEvent>

namespace reelvane {

namespace {

// One notch of a common mouse wheel; finer wheels and touch pads add up to it.
constexpr int kWheelStep = 120;

SoundTrack TrackOf(const TMediaPlayer& device) {
    if (!device.IsOpen() || device.HasSound()) {
        return SoundTrack::Plays;
    }
    return device.SoundProblem().isEmpty() ? SoundTrack::None : SoundTrack::CannotPlay;
}

} // namespace

void TFormLauncher::SoundLevelUp() {
    Sound.Up();
    ShowSoundLevel();
}

void TFormLauncher::SoundLevelDown() {
    Sound.Down();
    ShowSoundLevel();
}

void TFormLauncher::SoundMuteToggle() {
    Sound.ToggleMute();
    ShowSoundLevel();
}

void TFormLauncher::ShowSoundLevel() {
    MediaPlayer1->SetSoundLevel(Sound.Perceptual(), Sound.Muted());
    const QString text = SoundCaption(Sound, TrackOf(*MediaPlayer1));
    if (QWidget* fullScreen = MediaPlayer1->DriverWindowShown()) {
        PictureCaption->Present(text, fullScreen, fullScreen->rect());
        return;
    }
    // Over the picture's place in the panel, inside PanelBottom's border.
    const int border = PanelBottom->ClientOffset();
    const QRect room = PanelBottom->rect().adjusted(border, border, -border, -border);
    PictureCaption->Present(text, PanelBottom, PanelVideo->geometry().intersected(room));
}

bool TFormLauncher::PictureWheel(QObject* watched, const QWheelEvent& wheel) {
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool overPicture = widget != nullptr && QApplication::activeModalWidget() == nullptr &&
                             (widget == PanelVideo || PanelVideo->isAncestorOf(widget) ||
                              widget == MediaPlayer1->DriverWindowShown());
    if (!overPicture) {
        return false;
    }
    WheelAngleHeld += wheel.angleDelta().y();
    const int steps = WheelAngleHeld / kWheelStep;
    if (steps != 0) {
        WheelAngleHeld -= steps * kWheelStep;
        Sound.Up(steps);
        ShowSoundLevel();
    }
    return true;
}

} // namespace reelvane
