// The sound level on the real window and engine: its steps by key and by the wheel over the
// picture, the caption that shows it over the picture (in the panel and full screen), and the
// level reaching the sound as it plays and the next file's sound.
#include "PlaybackFixture.h"
#include "browser/FileListBox.h"
#include "platform/gst/SoundCount.h"
#include "playback/PictureCaption.h"

#include <QWheelEvent>
#include <cmath>

namespace reelvane::test {
namespace {

// A key pressed where the keyboard's keys go in `window`: to its focused control, if any.
void PressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* focus = QApplication::focusWidget();
    QWidget* widget = focus != nullptr && focus->window() == window ? focus : window;
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(), modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(), modifiers);
}

// The wheel turned by `angle` (120 a notch, up positive) over `at` of `window`: delivered to
// the widget there, as the window system's wheel is.
void WheelAt(QWidget* window, QPoint at, int angle) {
    QWidget* target = window->childAt(at);
    if (target == nullptr) {
        target = window;
    }
    const QPointF local = target->mapFrom(window, at);
    QWheelEvent wheel(local, window->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
}

// sound.avi's tone, at full level: ffmpeg's sine source at 1/8 of full scale.
constexpr double kTonePeak = 0.125;

bool PeakNear(double expected) {
    return std::abs(gst::CountedSound().peak - expected) <= 0.1 * expected + 1e-4;
}

class SoundLevelTest : public PlaybackTest {
protected:
    QString CaptionText() const { return form->PictureCaption->Text(); }
    bool CaptionShown() const { return form->PictureCaption->isVisible(); }
};

TEST_F(SoundLevelTest, KeysAndTheWheelOverThePictureStepTheLevelShownOverThePicture) {
    TFormLauncher& launcher = Launcher();
    EXPECT_EQ(launcher.Sound.Percent(), 100) << "each run starts at 100 %";
    OpenClip("sound.avi");
    launcher.ListBoxVideos->setFocus();
    for (int i = 0; i < 3; ++i) {
        PressKey(&launcher, Qt::Key_Down, Qt::ControlModifier);
    }
    EXPECT_EQ(CaptionText().toStdString(), "Volume 85%");
    ASSERT_TRUE(CaptionShown());
    // Over the picture's place, inside the picture area, on top of the picture.
    TPictureCaption* caption = launcher.PictureCaption;
    EXPECT_EQ(caption->parentWidget(), launcher.PanelBottom);
    EXPECT_TRUE(caption->geometry().intersects(launcher.PanelVideo->geometry()));
    EXPECT_TRUE(launcher.PanelBottom->rect().contains(caption->geometry()));
    EXPECT_NE(launcher.PanelBottom->childAt(caption->geometry().center()), caption)
        << "the caption lets the mouse through to the picture";

    // The wheel over the picture: a notch a step, half notches add up.
    const QPoint picture = launcher.PanelVideo->mapTo(form.data(), QPoint(40, 100));
    struct Turn {
        int angle;
        int percent;
    };
    for (const Turn turn : {Turn{120, 90}, Turn{-240, 80}, Turn{60, 80}, Turn{60, 85}}) {
        WheelAt(form.data(), picture, turn.angle);
        EXPECT_EQ(launcher.Sound.Percent(), turn.percent) << turn.angle;
    }
    EXPECT_EQ(CaptionText().toStdString(), "Volume 85%");
    // Elsewhere the wheel is the control's own.
    WheelAt(form.data(), launcher.ListBoxVideos->mapTo(form.data(), QPoint(20, 20)), 120);
    WheelAt(form.data(), launcher.Slider1->mapTo(form.data(), QPoint(20, 6)), 120);
    EXPECT_EQ(launcher.Sound.Percent(), 85);

    // The caption stays about a second, then fades away.
    Settle(TPictureCaption::kHoldMs / 2);
    EXPECT_TRUE(CaptionShown());
    EXPECT_TRUE(WaitFor([&] { return !CaptionShown(); }, std::chrono::seconds(3)));

    // A file without sound says so; the level still changes, for the next file.
    OpenClip("mjpeg.avi");
    PressKey(&launcher, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(CaptionText().toStdString(), "No sound track (volume 85%)");
    EXPECT_TRUE(launcher.Sound.Muted());
}

TEST_F(SoundLevelTest, TheLevelReachesThePlayingSoundWithoutAPauseAndHoldsForTheNextFile) {
    gst::CountSoundInsteadOfPlaying();
    TFormLauncher& launcher = Launcher();
    gst::ResetSoundCount();
    OpenClip("sound.avi");
    ASSERT_TRUE(WaitFor([] { return gst::CountedSound().buffers > 2 && PeakNear(kTonePeak); }))
        << gst::CountedSound().peak;

    // Half the level on the perceptual scale is an eighth of the amplitude.
    for (int i = 0; i < 10; ++i) {
        PressKey(&launcher, Qt::Key_Down, Qt::ControlModifier);
    }
    ASSERT_EQ(launcher.Sound.Percent(), 50);
    EXPECT_TRUE(WaitFor([] { return PeakNear(kTonePeak * 0.125); })) << gst::CountedSound().peak;
    EXPECT_TRUE(launcher.MediaPlayer1->IsPlaying());
    PressKey(&launcher, Qt::Key_VolumeMute, Qt::NoModifier);
    EXPECT_TRUE(WaitFor([] { return gst::CountedSound().peak == 0; }));
    EXPECT_TRUE(WaitForNotice(kSuccessful));
    const gst::SoundCount played = gst::CountedSound();
    EXPECT_EQ(played.largestGapNs, 0) << "the sound went on without a break";
    EXPECT_GE(played.endNs, 1'900'000'000) << "to its end";
    EXPECT_EQ(notices, std::vector<int>{kSuccessful}) << "one play, never interrupted";

    // The next file starts at the level left: muted, then 55 %.
    gst::ResetSoundCount();
    OpenClip("sound.avi");
    ASSERT_TRUE(WaitFor([] { return gst::CountedSound().buffers > 2; }));
    EXPECT_EQ(gst::CountedSound().peak, 0);
    PressKey(&launcher, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([] { return PeakNear(kTonePeak * 0.55 * 0.55 * 0.55); }))
        << gst::CountedSound().peak;
    launcher.MediaPlayer1->Close();
    gst::ResetSoundCount();
    OpenClip("sound.avi");
    ASSERT_TRUE(WaitFor([] { return gst::CountedSound().buffers > 2; }));
    EXPECT_TRUE(PeakNear(kTonePeak * 0.55 * 0.55 * 0.55)) << gst::CountedSound().peak;
}

TEST_F(SoundLevelTest, FullScreenTheKeysAndTheWheelWorkAndTheCaptionIsOverThePicture) {
    TFormLauncher& launcher = Launcher(false);
    ASSERT_TRUE(launcher.ButtonFullScreen->isChecked());
    OpenClip("sound.avi");
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->DriverWindowShown() != nullptr; }));
    QWidget* fullScreen = launcher.MediaPlayer1->DriverWindowShown();
    fullScreen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fullScreen));
    PressKey(fullScreen, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(launcher.Sound.Percent(), 95);
    EXPECT_EQ(launcher.PictureCaption->parentWidget(), fullScreen);
    EXPECT_TRUE(CaptionShown());
    EXPECT_TRUE(fullScreen->rect().contains(launcher.PictureCaption->geometry()));
    WheelAt(fullScreen, fullScreen->rect().center(), -120);
    EXPECT_EQ(launcher.Sound.Percent(), 90);
    EXPECT_EQ(CaptionText().toStdString(), "Volume 90%");
    // A seek by key works there too, and play goes on full screen.
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() >= 5; }));
    const std::int32_t before = launcher.MediaPlayer1->Position();
    PressKey(fullScreen, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_LT(launcher.MediaPlayer1->Position(), before);
    EXPECT_EQ(launcher.MediaPlayer1->DriverWindowShown(), fullScreen);

    // Back in the panel, the caption is over the picture's place there again.
    PressKey(fullScreen, Qt::Key_Escape, Qt::NoModifier);
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->DriverWindowShown() == nullptr; }));
    PressKey(&launcher, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(launcher.PictureCaption->parentWidget(), launcher.PanelBottom);
}

} // namespace
} // namespace reelvane::test
