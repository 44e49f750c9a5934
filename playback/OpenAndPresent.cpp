// Turning a path into a playing video: close what was open, arm the transport, open, place
// the picture, size and centre PanelVideo, scale the slider, start tracking and play.
#include "controls/Slider.h"
#include "platform/Errors.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/Panel.h"
#include "playback/OpeningIndication.h"
#include "playback/PlaybackRules.h"
#include "shell/Rvdeck.h"

#include <QtGlobal>

namespace reelvane {

namespace {

// Where the picture sits in PanelVideo's client area; zero size means natural size.
constexpr QRect kPictureRect(3, 3, 0, 0);

// The room PanelVideo has in PanelBottom, from the controls' places: inside PanelBottom's
// single border, from PanelVideo's top down to Panel8.
PictureRoom PictureRoomOf(const TFormLauncher& form) {
    const TPanel& bottom = *form.PanelBottom;
    return {bottom.width(), bottom.width() - 2 * bottom.ClientOffset(),
            ClientTop(form.Panel8) - ClientTop(form.PanelVideo)};
}

void PresentOpened(TFormLauncher& form) {
    TMediaPlayer& device = *form.MediaPlayer1;
    {
        // The window runs on while the file is prepared; see TMediaPlayer::Open.
        const OpeningIndication opening(device, form, *form.PanelBottom);
        device.Open();
    }
    // A stop or a frame step while the file was prepared may have changed what the open armed.
    form.ArmTransport();
    form.Slider1->SetMaximum(SliderMaximumForLength(device.Length()));
    form.AttachPicture();
    // Without a picture the device reports no rectangle, and the one put stays: 0 x 0. A
    // picture in the driver's window reports its natural size; PanelVideo still stays in the
    // room a picture of that size would be fitted to.
    const QRect picture = device.DisplayRect().value_or(kPictureRect);
    const QSize shown = FitPicture(picture.size(), PictureRoomOf(form));
    form.PanelVideo->resize(form.PanelVideo->width(), shown.height() + 7);
    form.PanelVideo->resize(shown.width() + 7, form.PanelVideo->height());
    SetClientLeft(form.PanelVideo,
                  CenteredLeft(form.PanelBottom->width(), form.PanelVideo->width()));
    form.Timer1->start();
    if (form.CheckBoxReverse->isChecked()) {
        const std::int32_t length = device.Length();
        device.SetStartPos(length - 1);
        device.SetEndPos(0);
    }
    device.Play();
    // A picture whose sound cannot be played plays silently; the user hears why once.
    if (const QString problem = device.SoundProblem(); !problem.isEmpty()) {
        ShowInformation(&form,
                        QStringLiteral("The sound of this video cannot be played. The picture "
                                       "plays without it."),
                        ReasonLine(problem));
    }
}

} // namespace

void TFormLauncher::ArmTransport() {
    BitBtnSaveAsBMP->setEnabled(false);
    ButtonStopVideo->setEnabled(true);
    ButtonPlay->setEnabled(true);
    ButtonRewind->setEnabled(true);
}

void TFormLauncher::AttachPicture() {
    // AVI files go to the driver's own (full-screen) presentation when it is chosen; every
    // other file plays in the panel. A full-screen video that stands (stopped, stepped, played
    // out) shows its frame in the panel at the picture's place, where the controls can be
    // reached and "Save BMP" finds it.
    if (!ButtonFullScreen->isChecked() || !IsAviFile(MediaPlayer1->FileName())) {
        MediaPlayer1->SetDisplay(PanelVideo);
    } else {
        MediaPlayer1->SetDisplay(nullptr);
        MediaPlayer1->SetStillDisplay(PanelVideo);
    }
    const QRect put =
        kPictureRect.translated(PanelVideo->ClientOffset(), PanelVideo->ClientOffset());
    MediaPlayer1->SetDisplayRect(put);
    // A picture too large for the room is shown scaled down to fit it, aspect kept.
    if (const std::optional<QRect> natural = MediaPlayer1->DisplayRect()) {
        const QSize shown = FitPicture(natural->size(), PictureRoomOf(*this));
        if (shown != natural->size()) {
            MediaPlayer1->SetDisplayRect(QRect(put.topLeft(), shown));
        }
    }
}

void TFormLauncher::OpenAndPresentStored(const QString& path) {
    OpenAndPresentStoredFrom([&path] { return path; });
}

void TFormLauncher::OpenAndPresentStoredFrom(const std::function<QString()>& readPath) {
    if (ButtonFullScreen->isChecked()) {
        MediaPlayer1->SetDisplay(nullptr);
    }
    MediaPlayer1->Close();
    ArmTransport();
    Slider1->setEnabled(true);
    Slider1->SetValue(0);
    try {
        MediaPlayer1->SetFileName(readPath());
        PresentOpened(*this);
    } catch (const EMCIOpenSuperseded&) {
        // Another open, a close or the window's end took over while the file was prepared:
        // the device is theirs now, and this window may be gone. Nothing more to do.
    } catch (const EMCIOpenCancelled&) {
        // The user gave the open up: nothing failed, and the window stays as the close before
        // the open left it (the device has logged the cancel).
    } catch (const EMCIDeviceError& error) {
        ReportOpenFailure(error);
    }
}

void TFormLauncher::OpenAndPresentSelected() {
    OpenAndPresentBrowsed([this] { return SelectedVideoPath(); });
}

void TFormLauncher::OpenAndPresentUnlisted(const QString& path) {
    OpenAndPresentBrowsed([&path] { return path; });
}

void TFormLauncher::OpenAndPresentBrowsed(const std::function<QString()>& path) {
    try {
        if (ButtonFullScreen->isChecked()) {
            MediaPlayer1->SetDisplay(nullptr);
        }
        MediaPlayer1->Close();
        Timer1->stop();
        ArmTransport();
        MediaPlayer1->SetFileName(path());
        Slider1->setEnabled(true);
        Slider1->SetValue(0);
        PresentOpened(*this);
    } catch (const EMCIOpenSuperseded&) {
        // As above: superseded while preparing, so this open ends here, quietly.
    } catch (const EMCIOpenCancelled&) {
        // As above: given up by the user, which is no failure.
    } catch (const EMCIDeviceError& error) {
        ReportOpenFailure(error);
    }
}

void TFormLauncher::ReportOpenFailure(const std::exception& error) {
    // The boxes give the usual advice; the engine's own reason stands under the first (the
    // device has logged it too).
    ShowInformation(
        this,
        QStringLiteral(
            "ERROR ! You need to install Microsoft Video for Windows before you can play "
            "video files. You also need to install QuickTime for Windows before you can "
            "play MOV files. You can download these files from Compuserve, AOL, or "
            "https://reelvane.example.org."),
        ReasonLine(QString::fromUtf8(error.what())));
    ShowInformation(this, QStringLiteral("........... Or, the video has been moved or deleted. "
                                         "Please reselect video! If you get this message again, "
                                         "install Video for Windows and QuickTime."));
}

} // namespace reelvane
