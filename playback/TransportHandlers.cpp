// Stop, resume, rewind, frame steps, position tracking and the slider gesture.
//
// "Quiet" groups below end at the first error without a message: the transport buttons stay
// usable after a failed open, when the device answers that nothing is open.
#include "controls/Slider.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "playback/PlaybackRules.h"
#include "shell/Rvdeck.h"

namespace reelvane {

namespace {

template <typename Group> void Quietly(Group&& group) {
    try {
        group();
    } catch (const std::exception&) {
        // Transport commands on a closed device are not worth a message.
    }
}

} // namespace

void TFormLauncher::ButtonStopVideoClick() {
    BitBtnSaveAsBMP->setEnabled(true);
    Quietly([this] {
        MediaPlayer1->Stop();
        Timer1->stop();
    });
    RefreshFrame();
}

void TFormLauncher::ButtonPlayClick() {
    AttachPicture();
    BitBtnSaveAsBMP->setEnabled(false);
    Quietly([this] {
        if (MediaPlayer1->FileName().isEmpty()) {
            Timer1->stop();
            return;
        }
        if (CheckBoxReverse->isChecked() && IsAviFile(MediaPlayer1->FileName())) {
            MediaPlayer1->SetEndPos(0);
        } else {
            MediaPlayer1->SetEndPos(MediaPlayer1->Length());
        }
        MediaPlayer1->Resume();
        Timer1->start();
    });
}

void TFormLauncher::ButtonRewindClick() {
    BitBtnSaveAsBMP->setEnabled(false);
    Quietly([this] {
        if (CheckBoxReverse->isChecked()) {
            MediaPlayer1->Seek(MediaPlayer1->Length() - 1);
            MediaPlayer1->SetEndPos(0);
        } else {
            MediaPlayer1->SetEndPos(MediaPlayer1->Length());
            MediaPlayer1->Seek(0);
        }
        Timer1->start();
        MediaPlayer1->Play();
    });
    if (MediaPlayer1->FileName().isEmpty()) {
        Timer1->stop();
    }
}

// The frame steps are not guarded: without a device the user is told "No MCI device open".
void TFormLauncher::SpeedButtonFrameForwardClick() {
    BitBtnSaveAsBMP->setEnabled(true);
    MediaPlayer1->Seek(MediaPlayer1->Position() + FrameStep(MediaPlayer1->FileName()));
}

void TFormLauncher::SpeedButtonFrameBackClick() {
    BitBtnSaveAsBMP->setEnabled(true);
    // Only an open device has a length; a closed one refuses the seek itself, and one that is
    // still opening ignores it.
    const std::int32_t length = MediaPlayer1->IsOpen() ? MediaPlayer1->Length() : 0;
    MediaPlayer1->Seek(
        FrameBackPosition(MediaPlayer1->FileName(), MediaPlayer1->Position(), length));
}

void TFormLauncher::RefreshFrame() {
    repaint();
    // Drawing the frame again is a seek to where the video stands, with the frame steps'
    // effects: "Save BMP" offered, and "No MCI device open" shown when nothing is open. A step
    // forward and back would not cancel out on an AVI file's last frame, where the step back
    // goes to the frame before it.
    BitBtnSaveAsBMP->setEnabled(true);
    MediaPlayer1->Seek(MediaPlayer1->Position());
}

void TFormLauncher::Timer1Timer() {
    // With nothing open (the display mode closed the video, or an open failed) there is no
    // position to follow: the slider stays where it is.
    if (!MediaPlayer1->IsOpen()) {
        return;
    }
    Slider1->SetValue(SliderValueForPosition(MediaPlayer1->Position()));
    Slider1->repaint();
}

void TFormLauncher::MediaPlayer1Notify() {
    if (MediaPlayer1->NotifyValue() == TMediaPlayer::nvSuccessful) {
        // One last tracking step, so the slider ends where the play ended rather than at the
        // last tick before it. Only while tracking: with Timer1 off the slider leads, and the
        // value change would seek the device.
        if (Timer1->isActive()) {
            Timer1Timer();
        }
        Timer1->stop();
    } else if (MediaPlayer1->NotifyValue() == TMediaPlayer::nvFailure) {
        // The device has stopped and logged the reason; the user hears it too.
        ShowInformation(this,
                        QStringLiteral("The video stopped: the media engine could not play "
                                       "it on."),
                        ReasonLine(MediaPlayer1->FailureReason()));
    }
}

void TFormLauncher::Slider1ValueChange() {
    Quietly([this] {
        if (!Timer1->isActive() && !SliderFollowsKeySeek) {
            MediaPlayer1->Seek(SliderValueToPosition(Slider1->Value()));
        }
    });
    if (CheckBoxReverse->isChecked()) {
        MediaPlayer1->SetEndPos(0);
    }
}

void TFormLauncher::Slider1MouseDown() {
    Quietly([this] {
        Timer1->stop();
        MediaPlayer1->Pause();
    });
}

void TFormLauncher::Slider1MouseUp() {
    Quietly([this] {
        MediaPlayer1->Seek(SliderValueToPosition(Slider1->Value()));
        if (CheckBoxReverse->isChecked()) {
            MediaPlayer1->SetEndPos(0);
        }
        MediaPlayer1->Resume();
        Timer1->start();
    });
}

void TFormLauncher::CheckBoxReverseClick() {
    // Reverse play keeps the end position armed at 0 (the slider and the tracking arm it at
    // every value change). Unchecking the box must not leave it armed, or the next slider
    // release or resume would still play backwards: the end goes back to the length.
    if (!CheckBoxReverse->isChecked()) {
        Quietly([this] { MediaPlayer1->SetEndPos(MediaPlayer1->Length()); });
    }
}

// The slider never starts a drag-and-drop, so this is never raised.
void TFormLauncher::Slider1EndDrag() {}

} // namespace reelvane
