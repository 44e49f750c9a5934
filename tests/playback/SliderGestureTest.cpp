// The position slider under real mouse input on the main window: a press pauses and takes
// over from tracking, a drag seeks and the picture follows, the release plays on from the
// slider's value; a burst of changes keeps the newest seek and never holds up the window.
#include "PlaybackFixture.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace reelvane::test {
namespace {

// 50 frames on a slider of range 10: one slider unit is 5 frames and 17 pixels of travel.
const VideoClip kAvi{"mjpeg.avi", true};
constexpr int kPixelsPerUnit = 17;

TEST_F(PlaybackTest, DraggingTheThumbPausesSeeksAlongAndPlaysOnFromTheRelease) {
    TFormLauncher& launcher = Launcher();
    OpenClip(kAvi.name);
    ASSERT_TRUE(WaitFor([&] { return launcher.Slider1->Value() == 1; }));

    const int pressX = ThumbCentre();
    SliderPress(Qt::LeftButton, pressX);
    ASSERT_TRUE(launcher.Slider1->Dragging());
    EXPECT_FALSE(launcher.Timer1->isActive());
    const std::int16_t start = launcher.Slider1->Value();
    Settle(150);
    const int paused = ShownFrame();
    Settle(250);
    EXPECT_EQ(ShownFrame(), paused) << "a press pauses the video";
    EXPECT_GE(paused, 5);

    // The picture follows the thumb.
    for (const int units : {2, 4, 3}) {
        SCOPED_TRACE(units);
        SliderMove(pressX + units * kPixelsPerUnit);
        EXPECT_EQ(launcher.Slider1->Value(), start + units);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), (start + units) * 5);
        EXPECT_TRUE(WaitForShownFrame((start + units) * 5));
        EXPECT_FALSE(launcher.Timer1->isActive());
    }

    // The release plays on from the last dragged value.
    Settle(100);
    presented.clear();
    SliderRelease(Qt::LeftButton, pressX + 3 * kPixelsPerUnit + 5);
    EXPECT_FALSE(launcher.Slider1->Dragging());
    EXPECT_EQ(launcher.Slider1->Value(), start + 3);
    EXPECT_TRUE(launcher.Timer1->isActive());
    ASSERT_TRUE(WaitForFrames(6));
    const std::vector<int> frames = Frames(kAvi, presented);
    EXPECT_EQ(frames.front(), (start + 3) * 5);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_TRUE(WaitFor([&] { return launcher.Slider1->Value() > start + 3; }));
}

TEST_F(PlaybackTest, InReverseADragOnAStoppedVideoPlaysBackwardsFromTheDraggedValue) {
    TFormLauncher& launcher = Launcher();
    launcher.CheckBoxReverse->setChecked(true);
    OpenClip(kAvi.name);
    ASSERT_TRUE(WaitFor([&] { return launcher.Slider1->Value() == 8; }));
    StopAndSettle(kAvi);
    const std::int16_t start = launcher.Slider1->Value();
    const int pressX = ThumbCentre();
    SliderPress(Qt::LeftButton, pressX);
    ASSERT_TRUE(launcher.Slider1->Dragging());
    SliderMove(pressX - 2 * kPixelsPerUnit);
    ASSERT_EQ(launcher.Slider1->Value(), start - 2);
    EXPECT_TRUE(WaitForShownFrame((start - 2) * 5));
    Settle(100);
    presented.clear();
    notices.clear();
    SliderRelease(Qt::LeftButton, pressX - 2 * kPixelsPerUnit);
    EXPECT_TRUE(launcher.Timer1->isActive());
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    Settle(100);
    const std::vector<int> frames = Frames(kAvi, presented);
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames.front(), (start - 2) * 5);
    EXPECT_TRUE(std::is_sorted(frames.rbegin(), frames.rend()));
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_EQ(launcher.Slider1->Value(), 0);
}

TEST_F(PlaybackTest, AfterUncheckingReverseADragPlaysForwardsAgain) {
    // Reverse play arms the end position 0 at every tracking step; the uncheck disarms it.
    TFormLauncher& launcher = Launcher();
    launcher.CheckBoxReverse->setChecked(true);
    OpenClip(kAvi.name);
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    ASSERT_EQ(launcher.Slider1->Value(), 0);
    Click(launcher.CheckBoxReverse);
    ASSERT_FALSE(launcher.CheckBoxReverse->isChecked());

    const int pressX = ThumbCentre();
    SliderPress(Qt::LeftButton, pressX);
    ASSERT_TRUE(launcher.Slider1->Dragging());
    SliderMove(pressX + 2 * kPixelsPerUnit);
    ASSERT_EQ(launcher.Slider1->Value(), 2);
    EXPECT_TRUE(WaitForShownFrame(10));
    Settle(100);
    presented.clear();
    notices.clear();
    SliderRelease(Qt::LeftButton, pressX + 2 * kPixelsPerUnit);
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    Settle(100);
    const std::vector<int> frames = Frames(kAvi, presented);
    ASSERT_GE(frames.size(), 5u);
    EXPECT_EQ(frames.front(), 10);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
    EXPECT_EQ(ShownFrame(), 49);
}

TEST_F(PlaybackTest, APressBesideTheThumbPlaysOnFromTheSlidersValue) {
    TFormLauncher& launcher = Launcher();
    OpenClip(kAvi.name);
    // Between two slider units, so the jump back to the value's own frame shows.
    ASSERT_TRUE(WaitFor([&] {
        const int frame = ShownFrame();
        return frame >= 7 && frame % 5 >= 2 && launcher.Slider1->Value() == frame / 5;
    }));
    const int besideX = launcher.Slider1->width() - 5;
    SliderPress(Qt::LeftButton, besideX);
    EXPECT_FALSE(launcher.Slider1->Dragging());
    EXPECT_FALSE(launcher.Timer1->isActive());
    const std::int16_t value = launcher.Slider1->Value();
    SliderMove(besideX - 40); // no drag: no value change, no seek
    EXPECT_EQ(launcher.Slider1->Value(), value);
    Settle(150);
    presented.clear();
    SliderRelease(Qt::LeftButton, besideX - 40);
    EXPECT_EQ(launcher.Slider1->Value(), value);
    EXPECT_TRUE(launcher.Timer1->isActive());
    ASSERT_TRUE(WaitForFrames(4));
    const std::vector<int> frames = Frames(kAvi, presented);
    EXPECT_EQ(frames.front(), value * 5);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end()));
}

TEST_F(PlaybackTest, ARightPressReleasedOutsideLeavesTheVideoPaused) {
    TFormLauncher& launcher = Launcher();
    OpenClip(kAvi.name);
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 6; }));
    SliderPress(Qt::RightButton, ThumbCentre());
    EXPECT_FALSE(launcher.Slider1->Dragging());
    EXPECT_FALSE(launcher.Timer1->isActive());
    SliderMove(ThumbCentre(), 60);
    SliderRelease(Qt::RightButton, ThumbCentre(), 60); // below the slider
    Settle(150);
    const int paused = ShownFrame();
    const std::int16_t value = launcher.Slider1->Value();
    Settle(300);
    EXPECT_EQ(ShownFrame(), paused);
    EXPECT_EQ(launcher.Slider1->Value(), value);
    EXPECT_FALSE(launcher.Timer1->isActive());
    EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());

    // The next transport command takes over: "&Play" continues from the paused frame.
    presented.clear();
    Click(launcher.ButtonPlay);
    ASSERT_TRUE(WaitForFrames(4));
    EXPECT_LE(std::abs(Frames(kAvi, presented).front() - paused), 1);
}

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values[std::size_t(share * double(values.size() - 1))];
}

// MOV clips have a slider range of 400, so every pixel of travel is a change; H.264 seeks
// decode from the keyframe before their target.
class Scrubbing : public PlaybackTest, public ::testing::WithParamInterface<VideoClip> {};

TEST_P(Scrubbing, KeepsTheNewestSeekAndTheWindowResponsive) {
    const VideoClip clip = GetParam();
    TFormLauncher& launcher = Launcher();
    OpenClip(clip.name);
    ASSERT_TRUE(WaitFor([&] { return launcher.Slider1->Value() >= 20; }));
    const int pressX = ThumbCentre();
    SliderPress(Qt::LeftButton, pressX);
    ASSERT_TRUE(launcher.Slider1->Dragging());

    // A drag across the slider, one pixel per mouse event, each event handled in full.
    std::vector<double> moveMs;
    QElapsedTimer clock;
    int x = pressX;
    while (++x < launcher.Slider1->width() - 10) {
        clock.start();
        SliderMove(x);
        moveMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const std::int16_t dragged = launcher.Slider1->Value();
    EXPECT_TRUE(WaitForShownFrame(clip.FrameAt(dragged * 5)));
    EXPECT_EQ(launcher.MediaPlayer1->Position(), dragged * 5);

    // A burst of value changes with no event handled in between: only the last one counts.
    std::vector<double> changeMs;
    presented.clear();
    for (int i = 0; i < 300; ++i) {
        clock.start();
        launcher.Slider1->SetValue(std::int16_t(50 + (i * 37) % 300));
        changeMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    const std::int16_t last = launcher.Slider1->Value();
    EXPECT_EQ(launcher.MediaPlayer1->Position(), last * 5);
    ASSERT_TRUE(WaitForShownFrame(clip.FrameAt(last * 5)));
    Settle(200);
    EXPECT_EQ(ShownFrame(), clip.FrameAt(last * 5)) << "an older seek arrived late";
    EXPECT_LT(presented.size(), 30u) << "the seeks of a burst queued up";

    std::printf("[ scrub    ] %zu moves: median %.2f ms, max %.2f ms; %zu changes: median %.3f ms, "
                "max %.3f ms; %zu frames presented after the burst\n",
                moveMs.size(), Percentile(moveMs, 0.5), Percentile(moveMs, 1.0), changeMs.size(),
                Percentile(changeMs, 0.5), Percentile(changeMs, 1.0), presented.size());
    // Only a stall (a seek carried out on the window's thread at 1080p costs ~35 ms, an open
    // up to seconds) trips this; the figures above are the real measure.
    EXPECT_LT(Percentile(changeMs, 1.0), 1000.0);

    // Released where the pointer stands, so no move brings the drag mapping back: play goes on
    // from the newest value.
    presented.clear();
    SliderRelease(Qt::LeftButton, x - 1);
    EXPECT_EQ(launcher.Slider1->Value(), last);
    EXPECT_TRUE(launcher.Timer1->isActive());
    ASSERT_TRUE(WaitForFrames(3));
    EXPECT_EQ(clip.FrameAt(presented.front()), clip.FrameAt(last * 5));
    EXPECT_TRUE(WaitFor([&] { return launcher.Slider1->Value() > last; }));
}

INSTANTIATE_TEST_SUITE_P(Mov, Scrubbing,
                         ::testing::Values(VideoClip{"mjpeg.mov", false},
                                           VideoClip{"h264.mov", false}),
                         ClipTestName());

} // namespace
} // namespace reelvane::test
