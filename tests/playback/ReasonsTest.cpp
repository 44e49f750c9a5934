// The user hears why: a picture whose sound cannot be played says so once and plays on, and a
// play that fails (here, one that stalls) says why and leaves the window working.
#include "PlaybackFixture.h"
#include "platform/gst/ReadHold.h"

namespace reelvane::test {
namespace {

constexpr int kFailure = TMediaPlayer::nvFailure;

TEST_F(PlaybackTest, ASoundThatCannotBePlayedIsExplainedOnceAndThePicturePlays) {
    TFormLauncher& launcher = Launcher();
    DialogAnswerer answerer;
    answerer.AcceptMessageBox();
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("matrix/avi-unknown-sound.avi")));
    EXPECT_TRUE(answerer.Done());
    EXPECT_EQ(answerer.Captions(), QStringList{"Information"});
    EXPECT_EQ(
        answerer.Texts(),
        QStringList{"The sound of this video cannot be played. The picture plays without it."});
    ASSERT_EQ(answerer.Details().size(), 1);
    EXPECT_EQ(answerer.Details()[0],
              "Reason: No installed decoder can read the sound stream (WAVE format 0x7a7a)");
    // The picture played on behind the box and reaches its end.
    ASSERT_TRUE(WaitForNotice(TMediaPlayer::nvSuccessful));
    EXPECT_EQ(ShownFrame(), 24);
    EXPECT_EQ(answerer.Seen(), 1) << "told once";
}

TEST_F(PlaybackTest, AFailedPlayIsExplainedAndTheWindowGoesOn) {
    TFormLauncher& launcher = Launcher();
    DialogAnswerer answerer(TMediaPlayer::kStallBound + std::chrono::seconds(10));
    answerer.AcceptMessageBox();
    gst::HoldFileReadsFrom(12000); // the file's reads stop a third of the way in
    Open(ClipPath(QStringLiteral("mjpeg.avi")));
    gst::HoldFileReadsFrom(-1);
    ASSERT_TRUE(WaitFor([&] { return answerer.Done(); },
                        TMediaPlayer::kStallBound + std::chrono::seconds(8)));
    EXPECT_EQ(notices.back(), kFailure);
    EXPECT_EQ(answerer.Texts(),
              QStringList{"The video stopped: the media engine could not play it on."});
    ASSERT_EQ(answerer.Details().size(), 1);
    EXPECT_TRUE(answerer.Details()[0].startsWith("Reason: The play stopped making progress"))
        << answerer.Details()[0].toStdString();
    // The window still works: the next video plays to its end.
    notices.clear();
    OpenClip("mjpeg.avi");
    ASSERT_TRUE(WaitForNotice(TMediaPlayer::nvSuccessful));
    EXPECT_EQ(ShownFrame(), 49);
    EXPECT_EQ(launcher.Slider1->Value(), 10);
}

// A file cut short plays what it has; then the box says why it stopped, and the picture and
// the slider stand on the last frame shown, not at the end.
TEST_F(PlaybackTest, AFileCutShortSaysSoAndStandsOnItsLastFrame) {
    TFormLauncher& launcher = Launcher();
    DialogAnswerer answerer;
    answerer.AcceptMessageBox();
    OpenClip("truncated.avi");
    ASSERT_TRUE(WaitFor([&] { return answerer.Done(); }, std::chrono::seconds(8)));
    EXPECT_EQ(notices, std::vector<int>{kFailure});
    EXPECT_EQ(answerer.Texts(),
              QStringList{"The video stopped: the media engine could not play it on."});
    ASSERT_EQ(answerer.Details().size(), 1);
    EXPECT_TRUE(answerer.Details()[0].startsWith("Reason: The file ended before its last frame"))
        << answerer.Details()[0].toStdString();
    Settle(200); // a few ticks of the slider
    const int shown = ShownFrame();
    EXPECT_GT(shown, 20);
    EXPECT_LT(shown, 40);
    EXPECT_EQ(launcher.MediaPlayer1->Position(), shown);
    EXPECT_EQ(launcher.Slider1->Value(), shown / 5);
}

} // namespace
} // namespace reelvane::test
