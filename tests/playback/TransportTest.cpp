// The transport buttons on the real device: stop, resume, rewind, frame steps, play to the
// end, seeks from large slider values, and the buttons after a failed open.
#include "PlaybackFixture.h"
#include "platform/gst/DriverWindow.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstdlib>

namespace reelvane::test {
namespace {

const VideoClip kAvi{"mjpeg.avi", true};
const VideoClip kH264{"h264.mov", false};
const VideoClip kMov{"mjpeg.mov", false};

bool Ascending(const std::vector<int>& frames) {
    return std::is_sorted(frames.begin(), frames.end());
}
bool Descending(const std::vector<int>& frames) {
    return std::is_sorted(frames.rbegin(), frames.rend());
}

TEST_F(PlaybackTest, StopHoldsTheFrameOnScreenAndOffersTheCapture) {
    for (const VideoClip& clip : {kAvi, kH264}) {
        SCOPED_TRACE(clip.name);
        TFormLauncher& launcher = Launcher();
        OpenClip(clip.name);
        ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 12; }));
        const std::int16_t slider = launcher.Slider1->Value();
        Click(launcher.ButtonStopVideo);
        EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
        EXPECT_FALSE(launcher.Timer1->isActive());
        EXPECT_EQ(launcher.Slider1->Value(), slider);
        const std::int32_t position = launcher.MediaPlayer1->Position();
        ASSERT_TRUE(WaitForShownFrame(clip.FrameAt(position)));
        Settle(250);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), position);
        EXPECT_EQ(ShownFrame(), clip.FrameAt(position));
        EXPECT_EQ(launcher.Slider1->Value(), slider);
        // The window shows it where a capture takes it: 127 + 1 + 96 + 1 + 3 across, row 154.
        EXPECT_EQ(FrameNumberOf(launcher.Client->grab(QRect(228, 154, 160, 120)).toImage()),
                  clip.FrameAt(position));
        delete form.data();
    }
}

TEST_F(PlaybackTest, ResumeAfterStopPlaysOnInTheDirectionOfTheFileType) {
    struct Case {
        VideoClip clip;
        bool reverse;
        bool backwards; // expected direction of the resumed play
    };
    // Opening with "Reverse" plays every file backwards; resuming does so only for AVI files.
    const Case cases[] = {{kAvi, false, false}, {kAvi, true, true}, {kMov, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clip.name) + (c.reverse ? " reverse" : ""));
        TFormLauncher& launcher = Launcher();
        launcher.CheckBoxReverse->setChecked(c.reverse);
        OpenClip(c.clip.name);
        ASSERT_TRUE(WaitFor([&] {
            const int frame = ShownFrame();
            return c.reverse ? frame > 0 && frame <= 35 : frame >= 15;
        }));
        const int stoppedAt = StopAndSettle(c.clip);
        presented.clear();
        notices.clear();

        Click(launcher.ButtonPlay);
        EXPECT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled());
        EXPECT_TRUE(launcher.Timer1->isActive());
        ASSERT_TRUE(WaitForNotice(kSuccessful));
        Settle(100);
        const int end = c.backwards ? 0 : 49;
        EXPECT_EQ(ShownFrame(), end);
        EXPECT_EQ(launcher.Slider1->Value(), c.backwards ? 0 : launcher.Slider1->Maximum());
        EXPECT_FALSE(launcher.Timer1->isActive());
        const std::vector<int> frames = Frames(c.clip, presented);
        ASSERT_GE(frames.size(), 5u);
        EXPECT_TRUE(c.backwards ? Descending(frames) : Ascending(frames));
        EXPECT_LE(std::abs(frames.front() - stoppedAt), 1) << "resumes where it stopped";
        delete form.data();
    }
}

TEST_F(PlaybackTest, RewindJumpsToTheStartOfThePlayDirection) {
    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forwards");
        TFormLauncher& launcher = Launcher();
        OpenClip(kAvi.name);
        ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 10; }));
        StopAndSettle(kAvi);
        launcher.CheckBoxReverse->setChecked(reverse);
        presented.clear();
        Click(launcher.ButtonRewind);
        const int start = reverse ? 49 : 0;
        EXPECT_EQ(launcher.MediaPlayer1->Position(), start);
        EXPECT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled());
        EXPECT_TRUE(launcher.Timer1->isActive());
        ASSERT_TRUE(WaitForFrames(8));
        const std::vector<int> frames = Frames(kAvi, presented);
        // Frames are handed to the window newest first: a busy machine may skip the first one
        // or two on screen.
        EXPECT_LE(std::abs(frames.front() - start), 3);
        EXPECT_TRUE(reverse ? Descending(frames) : Ascending(frames));
        EXPECT_GE(frames.size(), 3u);
        delete form.data();
    }
}

TEST_F(PlaybackTest, FrameStepsMoveOneFrameOfAviAndEightyUnitsOfOtherFiles) {
    for (const VideoClip& clip : {kAvi, kH264, kMov}) {
        SCOPED_TRACE(clip.name);
        TFormLauncher& launcher = Launcher();
        OpenClip(clip.name);
        ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 10; }));
        const int frame = StopAndSettle(clip);
        const std::int32_t stopped = launcher.MediaPlayer1->Position();
        const int framesPerStep = clip.FrameAt(clip.FrameStep());

        Click(launcher.SpeedButtonFrameForward);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), stopped + clip.FrameStep());
        EXPECT_TRUE(WaitForShownFrame(frame + framesPerStep));
        Click(launcher.SpeedButtonFrameBack);
        Click(launcher.SpeedButtonFrameBack);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), stopped - clip.FrameStep());
        EXPECT_TRUE(WaitForShownFrame(frame - framesPerStep));
        EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
        delete form.data();
    }
}

TEST_F(PlaybackTest, AFrameStepDuringPlayStopsThereAndTheSliderCatchesUp) {
    TFormLauncher& launcher = Launcher();
    OpenClip(kAvi.name);
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 12; }));
    ASSERT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled());
    Click(launcher.SpeedButtonFrameForward);
    const std::int32_t position = launcher.MediaPlayer1->Position();
    EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
    EXPECT_TRUE(launcher.Timer1->isActive()); // a step leaves tracking as it is
    ASSERT_TRUE(WaitForShownFrame(position));
    Settle(300);
    EXPECT_EQ(ShownFrame(), position);
    EXPECT_EQ(launcher.Slider1->Value(), position / 5);
}

TEST_F(PlaybackTest, PlayingToTheEndLeavesTheSliderAtItsEndAndAStepBackShowsTheFrameBefore) {
    for (const VideoClip& clip : {kAvi, kMov}) {
        SCOPED_TRACE(clip.name);
        TFormLauncher& launcher = Launcher();
        OpenClip(clip.name);
        Click(launcher.ButtonStopVideo);
        // Near the end through the slider, which seeks while tracking is off.
        launcher.Slider1->SetValue(std::int16_t(launcher.Slider1->Maximum() - 1));
        EXPECT_EQ(launcher.MediaPlayer1->Position(), (launcher.Slider1->Maximum() - 1) * 5);
        notices.clear();
        Click(launcher.ButtonPlay);
        ASSERT_TRUE(WaitForNotice(kSuccessful));
        Settle(100);
        EXPECT_EQ(launcher.Slider1->Value(), launcher.Slider1->Maximum());
        EXPECT_FALSE(launcher.Timer1->isActive());
        EXPECT_EQ(ShownFrame(), 49);
        EXPECT_TRUE(launcher.ButtonStopVideo->isEnabled());
        EXPECT_TRUE(launcher.ButtonPlay->isEnabled());
        EXPECT_TRUE(launcher.ButtonRewind->isEnabled());

        // The device stands at the length, past the last frame; the first step back shows
        // the frame before the last, not the last one again.
        ASSERT_EQ(launcher.MediaPlayer1->Position(), clip.Length());
        Click(launcher.SpeedButtonFrameBack);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), clip.PositionOf(48));
        EXPECT_TRUE(WaitForShownFrame(48));
        // Forward to the last frame again; the redraw of "&Stop" leaves it there.
        Click(launcher.SpeedButtonFrameForward);
        EXPECT_TRUE(WaitForShownFrame(49));
        const std::int32_t last = launcher.MediaPlayer1->Position();
        Click(launcher.ButtonStopVideo);
        Settle(200);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), last);
        EXPECT_EQ(ShownFrame(), 49);
        delete form.data();
    }
}

TEST_F(PlaybackTest, APlayThatEndsWhileTrackingIsOffLeavesTheDeviceWhereItEnded) {
    // The last tracking step belongs to tracking: with Timer1 off a change of the slider's
    // value seeks, and would move the device off the play's end.
    TFormLauncher& launcher = Launcher();
    OpenClip(kAvi.name);
    Click(launcher.ButtonStopVideo);
    ASSERT_FALSE(launcher.Timer1->isActive());
    const std::int16_t slider = launcher.Slider1->Value();
    notices.clear();
    launcher.MediaPlayer1->SetStartPos(40);
    launcher.MediaPlayer1->SetEndPos(47);
    launcher.MediaPlayer1->Play();
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    Settle(200);
    EXPECT_EQ(launcher.MediaPlayer1->Position(), 47);
    EXPECT_EQ(ShownFrame(), 47);
    EXPECT_EQ(launcher.Slider1->Value(), slider);
    EXPECT_FALSE(launcher.Timer1->isActive());
}

TEST_F(PlaybackTest, AFullScreenAviThatStandsShowsItsFrameInThePanelBelowTheControls) {
    TFormLauncher& launcher = Launcher(false);
    ASSERT_TRUE(launcher.ButtonFullScreen->isChecked());
    auto fullScreenShown = [] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<gst::DriverWindow*>(window) && window->isVisible()) {
                return window->isFullScreen();
            }
        }
        return false;
    };
    // The frame in the panel, at the picture's place.
    auto panelFrame = [&] {
        const QRect rect = launcher.MediaPlayer1->DisplayRect().value_or(QRect());
        return FrameNumberOf(launcher.PanelVideo->grab(rect).toImage());
    };
    OpenClip(kAvi.name);
    ASSERT_TRUE(
        WaitFor([&] { return fullScreenShown() && launcher.MediaPlayer1->Position() >= 5; }));
    EXPECT_EQ(panelFrame(), -1) << "nothing in the panel while the picture plays full screen";

    // "&Stop": the frame the video stopped on, in the panel; the window is gone for good.
    Click(launcher.ButtonStopVideo);
    EXPECT_FALSE(fullScreenShown());
    const std::int32_t stopped = launcher.MediaPlayer1->Position();
    EXPECT_TRUE(WaitFor([&] { return panelFrame() == stopped; }));
    Settle(200);
    EXPECT_FALSE(fullScreenShown());
    // A frame step and a slider drag leave it there too.
    Click(launcher.SpeedButtonFrameForward);
    EXPECT_TRUE(WaitFor([&] { return panelFrame() == stopped + 1; }));
    launcher.Slider1->SetValue(2);
    EXPECT_TRUE(WaitFor([&] { return panelFrame() == 10; }));
    EXPECT_FALSE(fullScreenShown());

    // "&Play" takes it back to full screen until the end, where it hides and the last frame
    // stands in the panel; "&Play" at the end has nothing to play and keeps it so.
    notices.clear();
    Click(launcher.ButtonPlay);
    EXPECT_TRUE(WaitFor(fullScreenShown));
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    EXPECT_FALSE(fullScreenShown());
    EXPECT_TRUE(WaitFor([&] { return panelFrame() == 49; }));
    notices.clear();
    Click(launcher.ButtonPlay);
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    Settle(200);
    EXPECT_FALSE(fullScreenShown());
    EXPECT_EQ(panelFrame(), 49);
}

TEST_F(PlaybackTest, SliderSeeksBeyondSixteenBitsNeverTurnNegative) {
    TFormLauncher& launcher = Launcher();
    OpenClip(kMov.name);
    Click(launcher.ButtonStopVideo);
    launcher.Slider1->SetMaximum(32767);
    for (const std::int16_t value :
         {std::int16_t(6554), std::int16_t(20000), std::int16_t(32767)}) {
        SCOPED_TRACE(value);
        launcher.Slider1->SetValue(100); // frame 12, away from both ends
        ASSERT_TRUE(WaitForShownFrame(12));
        launcher.Slider1->SetValue(value); // 5 * value is past the end, not below 0
        EXPECT_EQ(launcher.MediaPlayer1->Position(), launcher.MediaPlayer1->Length());
        EXPECT_TRUE(WaitForShownFrame(49));
    }
}

TEST_F(PlaybackTest, PlayAndRewindAfterAFailedOpenDoNothingVisible) {
    for (const bool timerWasOn : {false, true}) {
        SCOPED_TRACE(timerWasOn ? "timer left on" : "timer off");
        TFormLauncher& launcher = Launcher();
        if (timerWasOn) {
            OpenClip(kAvi.name); // a stored slot's failed open leaves the timer running
        }
        {
            DialogAnswerer answerer;
            answerer.AcceptMessageBox().AcceptMessageBox();
            launcher.OpenAndPresentStored(VideosPath(QStringLiteral("gone.avi")));
            ASSERT_TRUE(answerer.Done());
        }
        ASSERT_EQ(launcher.Timer1->isActive(), timerWasOn);
        for (QPushButton* button : {launcher.ButtonPlay, launcher.ButtonRewind}) {
            SCOPED_TRACE(button->text().toStdString());
            Click(button); // a box here would block the click until the watchdog fails it
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
            EXPECT_EQ(launcher.Timer1->isActive(), timerWasOn);
            EXPECT_EQ(launcher.Slider1->Value(), 0);
            EXPECT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled());
        }
        delete form.data();
    }
}

TEST_F(PlaybackTest, AFrameStepWithoutADeviceShowsTheDefaultErrorBox) {
    TFormLauncher& launcher = Launcher();
    for (QToolButton* button : {launcher.SpeedButtonFrameForward, launcher.SpeedButtonFrameBack}) {
        launcher.BitBtnSaveAsBMP->setEnabled(false);
        DialogAnswerer answerer;
        answerer.AcceptMessageBox();
        Click(button);
        EXPECT_TRUE(answerer.Done());
        EXPECT_EQ(answerer.Texts(), QStringList(QStringLiteral("No MCI device open.")));
        EXPECT_EQ(answerer.Captions(), QStringList(QStringLiteral("Reelvane")));
        // The button is enabled before the step fails.
        EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
    }
}

} // namespace
} // namespace reelvane::test
