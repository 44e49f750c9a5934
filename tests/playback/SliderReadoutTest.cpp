// The slider's position readout on the real window: shown while the pointer is over the slider
// or drags it, following play and the drag, gone when the pointer leaves.
#include "PlaybackFixture.h"
#include "playback/PlaybackRules.h"

#include <QCursor>
#include <QToolTip>

namespace reelvane::test {
namespace {

QString Readout() {
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The pointer moved to (x, y) of the slider, with the screen's cursor along: the offscreen
// screen places the pointer for windows that appear (the tooltip) from the cursor.
class ReadoutTest : public PlaybackTest {
protected:
    void PointTo(int x, int y = 6) {
        QCursor::setPos(form->Slider1->mapToGlobal(QPoint(x, y)));
        SliderMove(x, y);
    }
};

TEST_F(ReadoutTest, TheReadoutShowsFramesOfAnAviAndFollowsTheDrag) {
    TFormLauncher& launcher = Launcher();
    // Nothing open: nothing to read out.
    PointTo(40);
    Settle(150);
    EXPECT_EQ(Readout(), QString());
    PointTo(40, -30); // off the slider again

    OpenClip("mjpeg.avi");
    const VideoClip clip{"mjpeg.avi", true};
    StopAndSettle(clip);
    const std::int32_t stoppedAt = launcher.MediaPlayer1->Position();
    PointTo(40);
    EXPECT_TRUE(WaitFor([&] { return !Readout().isEmpty(); }));
    EXPECT_EQ(Readout(), QStringLiteral("Frame %1 of 50").arg(stoppedAt));

    // Dragging the thumb to the far end: the readout follows the thumb's position.
    const int from = ThumbCentre();
    SliderPress(Qt::LeftButton, from);
    PointTo(from + 60);
    PointTo(170);
    ASSERT_TRUE(launcher.Slider1->Dragging());
    const QString dragged =
        QStringLiteral("Frame %1 of 50").arg(SliderValueToPosition(launcher.Slider1->Value()));
    EXPECT_TRUE(WaitFor([&] { return Readout() == dragged; })) << Readout().toStdString();
    SliderRelease(Qt::LeftButton, 170);

    // Leaving the slider takes the readout down.
    PointTo(40, -30);
    EXPECT_TRUE(WaitFor([&] { return Readout().isEmpty(); }));
}

TEST_F(ReadoutTest, TheReadoutOfAMovClipCountsTimeAndMovesWithPlay) {
    TFormLauncher& launcher = Launcher();
    launcher.CheckBoxReverse->setChecked(false);
    OpenClip("h264.mov");
    PointTo(40);
    ASSERT_TRUE(WaitFor([&] { return !Readout().isEmpty(); }));
    const QString first = Readout();
    EXPECT_TRUE(first.endsWith(QStringLiteral(" / 0:02.0"))) << first.toStdString();
    EXPECT_TRUE(first.startsWith(QStringLiteral("0:0"))) << first.toStdString();
    // While the pointer rests on the slider, the readout moves on with the video.
    EXPECT_TRUE(WaitFor([&] { return Readout() != first && !Readout().isEmpty(); }));
}

} // namespace
} // namespace reelvane::test
