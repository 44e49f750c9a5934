// The slider's preview on the real window and engine: the picture of the frame under the
// pointer, checked against the frame its text names, the keyframe's picture before the exact
// one, and the playing picture going on meanwhile with every frame.
#include "playback/SliderPreview.h"
#include "PlaybackFixture.h"
#include "playback/PlaybackRules.h"
#include "playback/PositionReadout.h"
#include "playback/PreviewTip.h"

#include <QCursor>
#include <QRegularExpression>
#include <QToolTip>

namespace reelvane::test {
namespace {

class SliderPreviewTest : public PlaybackTest {
protected:
    TSliderPreview* Preview() const { return form->Slider1->findChild<TSliderPreview*>(); }
    const TPreviewTip* Tip() const { return Preview()->Shown(); }
    // The pointer moved to (x, y) of the slider, the screen's cursor along.
    void PointTo(int x, int y = 6) {
        QCursor::setPos(form->Slider1->mapToGlobal(QPoint(x, y)));
        SliderMove(x, y);
    }
    // The position the preview's text names: "Frame 12 of 650", or "0:04.6 / 2:10.0".
    static std::int32_t NamedPosition(const QString& text, bool countsFrames) {
        if (countsFrames) {
            return text.section(QLatin1Char(' '), 1, 1).toInt();
        }
        const QRegularExpressionMatch time =
            QRegularExpression(QStringLiteral("^(\\d+):(\\d+)\\.(\\d)")).match(text);
        return time.captured(1).toInt() * 60000 + time.captured(2).toInt() * 1000 +
               time.captured(3).toInt() * 100;
    }
    // Waits until the preview shows the exact picture of the position under the pointer.
    bool WaitForExactPicture(const VideoClip& clip, std::int32_t position) {
        return WaitFor([&] {
            return Tip() != nullptr && FrameNumberOf(Tip()->Picture()) == clip.FrameAt(position);
        });
    }
};

// long.avi and long.mov: 650 frames at 5 per second.
struct LongClip {
    const char* name;
    bool countsFrames;
    int FrameAt(std::int32_t position) const { return countsFrames ? position : position / 200; }
};

TEST_F(SliderPreviewTest, ThePictureIsTheFrameUnderThePointerAndItsTextNamesIt) {
    TFormLauncher& launcher = Launcher();
    for (const LongClip clip : {LongClip{"long.avi", true}, LongClip{"long.mov", false}}) {
        SCOPED_TRACE(clip.name);
        OpenClip(clip.name);
        Click(launcher.ButtonStopVideo);
        const std::int32_t standing = launcher.MediaPlayer1->Position();
        for (const int x : {37, 122, 80}) {
            SCOPED_TRACE(x);
            PointTo(x);
            const std::int32_t under = SliderValueToPosition(launcher.Slider1->ValueAt(x, 6));
            ASSERT_TRUE(WaitFor([&] {
                return Tip() != nullptr && NamedPosition(Tip()->Text(), clip.countsFrames) ==
                                               (clip.countsFrames ? under : under / 100 * 100);
            })) << (Tip() ? Tip()->Text().toStdString() : "no preview");
            EXPECT_TRUE(WaitFor([&] {
                return FrameNumberOf(Tip()->Picture()) == clip.FrameAt(under);
            })) << FrameNumberOf(Tip()->Picture())
                << " for " << clip.FrameAt(under);
            EXPECT_LE(Tip()->Picture().width(), 160);
            // Near the pointer, clear of the slider and of the readout, which keeps the
            // playing place (the window stands at the top of the screen: both go below).
            const QRect slider(launcher.Slider1->mapToGlobal(QPoint(0, 0)),
                               launcher.Slider1->size());
            EXPECT_FALSE(Tip()->geometry().intersects(slider));
            EXPECT_TRUE(QToolTip::isVisible());
            EXPECT_EQ(QToolTip::text(), PositionReadout(clip.countsFrames, standing,
                                                        launcher.MediaPlayer1->Length()));
            EXPECT_TRUE(Tip()->geometry().contains(QPoint(
                launcher.Slider1->mapToGlobal(QPoint(x, 0)).x(), Tip()->geometry().center().y())));
            EXPECT_EQ(launcher.MediaPlayer1->Position(), standing) << "the video stays where it is";
        }
        PointTo(80, -40); // off the slider
        EXPECT_TRUE(WaitFor([&] { return Tip() == nullptr; }));
    }
}

TEST_F(SliderPreviewTest, TheKeyframeComesFirstAndThenTheExactFrame) {
    TFormLauncher& launcher = Launcher();
    OpenClip("long.mov"); // a keyframe every 10 frames
    Click(launcher.ButtonStopVideo);
    // A place well inside a keyframe interval.
    int x = 40;
    while (SliderValueToPosition(launcher.Slider1->ValueAt(x, 6)) / 200 % 10 < 4) {
        ++x;
    }
    const std::int32_t position = SliderValueToPosition(launcher.Slider1->ValueAt(x, 6));
    const int frame = position / 200;
    // The pictures the device makes for the place, in order: what each shows, and whether it
    // is the exact one.
    std::vector<std::pair<int, bool>> made;
    QObject::connect(launcher.MediaPlayer1, &TMediaPlayer::PreviewReady, launcher.MediaPlayer1,
                     [&](std::int32_t at) {
                         if (const auto picture = launcher.MediaPlayer1->PreviewAt(at)) {
                             made.emplace_back(FrameNumberOf(picture->image), picture->exact);
                         }
                     });
    PointTo(x);
    ASSERT_TRUE(WaitFor([&] {
        return Tip() != nullptr && FrameNumberOf(Tip()->Picture()) == frame;
    })) << (Tip() ? FrameNumberOf(Tip()->Picture()) : -1);
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], std::make_pair(frame / 10 * 10, false)) << "first the keyframe before it";
    EXPECT_EQ(made[1], std::make_pair(frame, true)) << "then, the pointer staying, the frame";
    EXPECT_EQ(launcher.MediaPlayer1->PreviewAt(position)->shows / 200, frame);
    // Back to a place seen before: its exact picture is kept, and shown at once.
    PointTo(x + 30);
    PointTo(x);
    EXPECT_EQ(FrameNumberOf(Tip()->Picture()), frame);
}

TEST_F(SliderPreviewTest, WhileDraggingTheReadoutStaysAndNothingIsOpenNothingShows) {
    TFormLauncher& launcher = Launcher();
    PointTo(60);
    Settle(1000);
    EXPECT_EQ(Tip(), nullptr) << "nothing open";
    PointTo(60, -40);
    OpenClip("long.avi");
    Click(launcher.ButtonStopVideo);
    PointTo(ThumbCentre());
    ASSERT_TRUE(WaitFor([&] { return Tip() != nullptr; }));
    SliderPress(Qt::LeftButton, ThumbCentre());
    EXPECT_EQ(Tip(), nullptr) << "the panel shows the dragged frame";
    PointTo(ThumbCentre() + 40);
    Settle(1000);
    EXPECT_EQ(Tip(), nullptr);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("Frame ")));
    SliderRelease(Qt::LeftButton, ThumbCentre() + 40);
}

TEST_F(SliderPreviewTest, ThePlayingPictureShowsEveryFrameWhilePreviewsAreMade) {
    TFormLauncher& launcher = Launcher();
    // The frame code of every picture the panel shows.
    std::vector<int> shown;
    QObject::connect(launcher.MediaPlayer1, &TMediaPlayer::FramePresented, launcher.MediaPlayer1,
                     [&] { shown.push_back(ShownFrame()); });
    OpenClip("long.mov");
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() >= 2000; }));
    PointTo(10);
    ASSERT_TRUE(WaitFor([&] { return Tip() != nullptr; }));
    // Previews of places all along the film, a new one every 150 ms, while it plays.
    shown.clear();
    for (int x = 20; x < 160; x += 7) {
        PointTo(x);
        Settle(150);
    }
    ASSERT_NE(Tip(), nullptr);
    std::vector<int> frames;
    for (const int frame : shown) {
        if (frames.empty() || frames.back() != frame) {
            frames.push_back(frame);
        }
    }
    ASSERT_GE(frames.size(), 12u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i], frames[i - 1] + 1) << "at " << i;
    }
}

} // namespace
} // namespace reelvane::test
