// Pictures larger than the picture panel: shown fitted inside PanelBottom above Panel8, aspect
// kept, PanelVideo sized to them and centred; PanelBottom's border is never painted over.
#include "PlaybackFixture.h"
#include "platform/Panel.h"

namespace reelvane::test {
namespace {

struct FitCase {
    const char* clip;
    QSize shown;   // the fitted picture
    int panelLeft; // PanelVideo's left in PanelBottom's client area
};

class PictureFit : public PlaybackTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(PictureFit, TheLargePictureIsFittedAndStaysFittedOnResume) {
    const FitCase c = GetParam();
    TFormLauncher& launcher = Launcher();
    OpenClip(c.clip);

    const int offset = launcher.PanelVideo->ClientOffset();
    EXPECT_EQ(launcher.MediaPlayer1->DisplayRect(),
              QRect(QPoint(3, 3) + QPoint(offset, offset), c.shown));
    EXPECT_EQ(launcher.PanelVideo->size(), c.shown + QSize(7, 7));
    EXPECT_EQ(ClientLeft(launcher.PanelVideo), c.panelLeft);
    EXPECT_EQ(ClientTop(launcher.PanelVideo), 5);
    // Inside PanelBottom's border and above Panel8.
    EXPECT_GE(ClientLeft(launcher.PanelVideo), 0);
    EXPECT_LE(launcher.PanelVideo->geometry().right(), launcher.PanelBottom->width() - 2);
    EXPECT_LE(ClientTop(launcher.PanelVideo) + launcher.PanelVideo->height(),
              ClientTop(launcher.Panel8));
    // The whole picture is there, scaled: its frame code reads.
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 3; }));

    // PanelBottom's single border stays black all round while the picture plays.
    const QImage bottom = launcher.PanelBottom->grab().toImage();
    int painted = 0;
    for (int y = 0; y < bottom.height(); ++y) {
        painted += bottom.pixelColor(0, y) != Qt::black;
        painted += bottom.pixelColor(bottom.width() - 1, y) != Qt::black;
    }
    EXPECT_EQ(painted, 0);

    // Stopped and resumed, the picture keeps its fitted size.
    Click(launcher.ButtonStopVideo);
    Click(launcher.ButtonPlay);
    EXPECT_EQ(launcher.MediaPlayer1->DisplayRect()->size(), c.shown);
    EXPECT_TRUE(WaitFor([&] { return ShownFrame() >= 10; }));
}

INSTANTIATE_TEST_SUITE_P(
    LargeClips, PictureFit,
    ::testing::Values(FitCase{"vga.avi", {324, 243}, 14}, // the height is the bound
                      FitCase{"wide.avi", {350, 88}, 1},  // the width is the bound
                      // Stored on its side, upright by its display matrix: fitted upright.
                      FitCase{"portrait.mov", {137, 243}, 108}),
    [](const auto& info) {
        const std::string clip = info.param.clip;
        return clip.substr(0, clip.find('.'));
    });

TEST_F(PlaybackTest, ALargeAviFullScreenLeavesThePanelAtItsFittedSize) {
    TFormLauncher& launcher = Launcher(false);
    launcher.ButtonFullScreen->setChecked(true);
    Open(ClipPath(QStringLiteral("vga.avi")));
    EXPECT_NE(launcher.MediaPlayer1->Display(), launcher.PanelVideo);
    EXPECT_EQ(launcher.PanelVideo->size(), QSize(331, 250));
    EXPECT_EQ(ClientLeft(launcher.PanelVideo), 14);
}

} // namespace
} // namespace reelvane::test
