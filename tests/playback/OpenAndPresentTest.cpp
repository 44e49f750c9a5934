// Opening a video: the panel sized and centred around the picture, the slider scaled, the
// timer on and play under way; where the picture goes; reverse opens; the failed open.
#include "PlaybackFixture.h"
#include "browser/FileListBox.h"
#include "platform/Panel.h"

#include <algorithm>

namespace reelvane::test {
namespace {

TEST_F(PlaybackTest, OpenSizesThePanelAroundThePictureAndStartsPlaying) {
    TFormLauncher& launcher = Launcher();
    launcher.BitBtnSaveAsBMP->setEnabled(true); // as a frame step before would leave it
    OpenClip("mjpeg.avi");

    EXPECT_EQ(launcher.PanelVideo->size(), QSize(167, 127));
    EXPECT_EQ(ClientLeft(launcher.PanelVideo), 96);
    EXPECT_EQ(launcher.Slider1->Maximum(), 10); // 50 frames div 5
    EXPECT_EQ(launcher.Slider1->Value(), 0);
    EXPECT_TRUE(launcher.Slider1->isEnabled());
    EXPECT_TRUE(launcher.Timer1->isActive());
    EXPECT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled());
    EXPECT_TRUE(launcher.ButtonStopVideo->isEnabled());
    EXPECT_TRUE(launcher.ButtonPlay->isEnabled());
    EXPECT_TRUE(launcher.ButtonRewind->isEnabled());

    // The picture sits at (3,3) of the panel, natural size, and moves on; the slider follows.
    EXPECT_EQ(
        launcher.MediaPlayer1->DisplayRect(),
        QRect(QPoint(3, 3) + QPoint(1, 1) * launcher.PanelVideo->ClientOffset(), QSize(160, 120)));
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 15; }));
    EXPECT_TRUE(WaitFor([&] { return launcher.Slider1->Value() >= 3; }));

    // A MOV clip is counted in milliseconds: 2000 div 5.
    OpenClip("h264.mov");
    EXPECT_EQ(launcher.Slider1->Maximum(), 400);
    EXPECT_EQ(launcher.PanelVideo->size(), QSize(167, 127));
}

TEST_F(PlaybackTest, WhereThePictureGoesByDisplayModeAndExtension) {
    struct Case {
        const char* clip;
        const char* name;
        bool fullScreen;
        bool inPanel;
    };
    const Case cases[] = {
        {"mjpeg.avi", "clip.avi", false, true},
        {"mjpeg.avi", "clip.avi", true, false}, // the driver's own presentation
        {"mjpeg.avi", "clip.AVI", true, false},
        {"mjpeg.avi", "clip.Avi", true, true}, // not an AVI file by its extension
        {"mjpeg.mov", "clip.mov", true, true}, // MOV files always play in the panel
    };
    TFormLauncher& launcher = Launcher();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.fullScreen ? " full screen" : " window"));
        (c.fullScreen ? launcher.ButtonFullScreen : launcher.ButtonWindow)->setChecked(true);
        Open(CopyClip(c.clip, c.name));
        ASSERT_TRUE(WaitForFrames(5));
        EXPECT_EQ(launcher.PanelVideo->size(), QSize(167, 127));
        EXPECT_EQ(ClientLeft(launcher.PanelVideo), 96);
        EXPECT_EQ(launcher.MediaPlayer1->Display() == launcher.PanelVideo, c.inPanel);
        if (c.inPanel) {
            EXPECT_GE(ShownFrame(), 0);
        } else {
            // The panel shows its own face where the picture would be.
            const QImage panel = launcher.PanelVideo->grab().toImage();
            EXPECT_EQ(FrameNumberOf(panel), -1);
            EXPECT_EQ(panel.pixelColor(panel.width() / 2, panel.height() / 2),
                      QColor(192, 192, 192));
        }
        launcher.MediaPlayer1->Close();
    }
}

TEST_F(PlaybackTest, AClipWithoutPictureLeavesTheSevenPixelPanel) {
    TFormLauncher& launcher = Launcher();
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("audio-only.avi")));
    ASSERT_TRUE(launcher.MediaPlayer1->IsOpen());
    EXPECT_EQ(launcher.PanelVideo->size(), QSize(7, 7));
    EXPECT_EQ(ClientLeft(launcher.PanelVideo), (360 - 7) / 2);
    EXPECT_EQ(launcher.Slider1->Maximum(), 10);
    EXPECT_TRUE(launcher.Timer1->isActive());
    // Sound plays on (silently without a sound device) and the slider follows it.
    EXPECT_TRUE(WaitFor([&] { return launcher.Slider1->Value() >= 2; }));
}

class ReverseOpen : public PlaybackTest, public ::testing::WithParamInterface<VideoClip> {};

TEST_P(ReverseOpen, StartsAtTheLastFrameAndPlaysBackToFrameZero) {
    const VideoClip clip = GetParam();
    TFormLauncher& launcher = Launcher();
    launcher.CheckBoxReverse->setChecked(true);
    // The first picture of the play that matters is the first one after the preroll.
    int firstPlayed = -1;
    QObject::connect(launcher.MediaPlayer1, &TMediaPlayer::FramePresented, launcher.MediaPlayer1,
                     [&](std::int32_t position) {
                         if (firstPlayed < 0 && position > 0) {
                             firstPlayed = ShownFrame();
                         }
                     });
    presented.clear();
    launcher.OpenAndPresentStored(ClipPath(QString::fromLatin1(clip.name)));
    // The play starts at length - 1: the device stands there as the open returns.
    EXPECT_EQ(launcher.MediaPlayer1->Position(), clip.Length() - 1);
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    Settle(100);
    // Frames are handed to the window newest first, so a busy machine may skip the first one
    // or two on screen; the start itself is checked above.
    EXPECT_GE(firstPlayed, 46);
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_EQ(launcher.MediaPlayer1->Position(), 0);
    EXPECT_EQ(launcher.Slider1->Value(), 0);
    EXPECT_FALSE(launcher.Timer1->isActive());
    std::vector<int> frames = Frames(clip, presented);
    frames.erase(frames.begin()); // the preroll picture
    EXPECT_TRUE(std::is_sorted(frames.rbegin(), frames.rend()));
    EXPECT_GE(frames.size(), 15u);
}

INSTANTIATE_TEST_SUITE_P(EveryClip, ReverseOpen, ::testing::ValuesIn(kVideoClips), ClipTestName());

TEST_F(PlaybackTest, ASecondOpenWhilePlayingClosesTheFirst) {
    TFormLauncher& launcher = Launcher();
    OpenClip("mjpeg.avi");
    ASSERT_TRUE(WaitFor([&] { return launcher.Slider1->Value() >= 2; }));
    notices.clear();
    OpenClip("h264.mov");
    EXPECT_EQ(launcher.MediaPlayer1->FileName(), ClipPath(QStringLiteral("h264.mov")));
    EXPECT_EQ(launcher.MediaPlayer1->Length(), 2000);
    EXPECT_EQ(launcher.Slider1->Maximum(), 400);
    // The first play ends aborted; that notice leaves tracking on for the second.
    ASSERT_TRUE(WaitFor([&] { return !notices.empty(); }));
    EXPECT_EQ(notices.front(), kAborted);
    EXPECT_TRUE(launcher.Timer1->isActive());
    EXPECT_TRUE(WaitFor([&] { return launcher.Slider1->Value() >= 50; }));
    EXPECT_TRUE(WaitFor([&] { return ShownFrame() >= 15; }));
}

// Both boxes of a failed open, in order.
QStringList OpenFailureTexts() {
    return {QStringLiteral("ERROR ! You need to install Microsoft Video for Windows before you "
                           "can play video files. You also need to install QuickTime for "
                           "Windows before you can play MOV files. You can download these files "
                           "from Compuserve, AOL, or https://reelvane.example.org."),
            QStringLiteral("........... Or, the video has been moved or deleted. Please reselect "
                           "video! If you get this message again, install Video for Windows and "
                           "QuickTime.")};
}

TEST_F(PlaybackTest, AFailedOpenShowsBothBoxesAndLeavesTheTransportArmed) {
    struct Case {
        const char* name;
        bool fromBrowser;    // variant B, else a stored slot
        bool playingBefore;  // a video was playing when the open began
        bool timerAfterward; // the browser turns the timer off first; a slot leaves it
    };
    const Case cases[] = {
        {"slot, nothing open before", false, false, false},
        {"slot, while playing", false, true, true},
        {"browser, nothing open before", true, false, false},
        {"browser, while playing", true, true, false},
    };
    const QString broken = CopyClip("text.avi", "broken.avi");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFormLauncher& launcher = Launcher();
        if (c.playingBefore) {
            OpenClip("mjpeg.avi");
            ASSERT_TRUE(WaitFor([&] { return launcher.Slider1->Value() >= 1; }));
            launcher.BitBtnSaveAsBMP->setEnabled(true);
        }
        DialogAnswerer answerer;
        answerer.AcceptMessageBox().AcceptMessageBox();
        if (c.fromBrowser) {
            launcher.ListBoxVideos->SetItemIndex(0); // broken.avi
            Click(launcher.ButtonPlaySelected);
        } else {
            launcher.OpenAndPresentStored(broken);
        }
        EXPECT_TRUE(answerer.Done());
        EXPECT_EQ(answerer.Texts(), OpenFailureTexts());
        EXPECT_EQ(answerer.Captions(), QStringList({"Information", "Information"}));
        // The engine's reason stands under the first box.
        ASSERT_EQ(answerer.Details().size(), 2);
        EXPECT_TRUE(answerer.Details()[0].startsWith("Reason: This is a text file, not a video."))
            << answerer.Details()[0].toStdString();
        EXPECT_EQ(answerer.Details()[1], QString());

        EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
        EXPECT_EQ(launcher.MediaPlayer1->FileName(), broken);
        EXPECT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled());
        EXPECT_TRUE(launcher.ButtonStopVideo->isEnabled());
        EXPECT_TRUE(launcher.ButtonPlay->isEnabled());
        EXPECT_TRUE(launcher.ButtonRewind->isEnabled());
        EXPECT_TRUE(launcher.Slider1->isEnabled());
        EXPECT_EQ(launcher.Slider1->Value(), 0);
        EXPECT_EQ(launcher.Timer1->isActive(), c.timerAfterward);
        // The previous video is gone from the panel, and ticks of a timer left on move nothing.
        EXPECT_EQ(FrameNumberOf(launcher.PanelVideo->grab().toImage()), -1);
        Settle(200);
        EXPECT_EQ(launcher.Slider1->Value(), 0);
        delete form.data();
    }
}

} // namespace
} // namespace reelvane::test
