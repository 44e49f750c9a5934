// A video that has played to its end stands on its last frame in the panel, whatever its
// container and its codec, until something else is asked of it.
#include "PlaybackFixture.h"

namespace reelvane::test {
namespace {

// Plays each listed clip to its end in the main window, then checks what the panel still shows.
// The parameter is a file name under matrix/; the fixture records the notices and reads the frame
// number back from the grabbed picture.
class PlayedOut : public PlaybackTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(PlayedOut, ThePanelShowsTheLastFrameAfterTheEnd) {
    TFormLauncher& launcher = Launcher();
    const QString clip = QStringLiteral("matrix/") + QLatin1String(GetParam());
    REELVANE_SKIP_UNLESS_MADE(clip);
    Open(ClipPath(clip));
    // Looks at the latest notice only and gives up after the default six seconds, so a clip has to
    // play out within that.
    ASSERT_TRUE(WaitForNotice(TMediaPlayer::nvSuccessful));
    // Events keep running here, so a picture cleared or replaced just after the notice fails the
    // checks below.
    Settle(300);
    // Frames count from 0; a panel without a picture gives -1 and fails too.
    EXPECT_EQ(ShownFrame(), 24);
    EXPECT_EQ(launcher.MediaPlayer1->Position(), launcher.MediaPlayer1->Length());
}

INSTANTIATE_TEST_SUITE_P(Clips, PlayedOut,
                         ::testing::Values("avi-mjpeg.avi", "avi-h264.avi", "mov-mjpeg.mov",
                                           "mov-h264.mov", "mov-cinepak.mov", "mov-rpza.mov",
                                           "mov-qtrle-24.mov", "mov-qtrle-32.mov",
                                           "mov-qtrle-8.mov", "mov-smc.mov", "mov-png.mov",
                                           "mov-prores.mov", "mov-raw-rgb24.mov", "mov-svq1.mov",
                                           "mov-mpeg4.mov", "mov-hevc.mov", "mov-sound-aac.mov",
                                           "mov-two-pictures.mov", "mov-text-first.mov",
                                           "mov-timecode.mov", "mov-turned-90.mov"),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores here:
                             // "mov-qtrle-24.mov" becomes "mov_qtrle_24_mov".
                             std::string name = info.param;
                             for (char& c : name) {
                                 // Without the cast, a negative char would be undefined behaviour
                                 // in isalnum.
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

} // namespace
} // namespace reelvane::test
