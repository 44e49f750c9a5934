// Steps back through kept frames: every frame is the one asked for, across keyframes, on every
// codec; a kept frame is the decoder's own picture; nothing the pipeline still delivers
// replaces it; and another file never shows one.
#include "device/Clips.h"
#include "device/DeviceFixture.h"
#include "platform/gst/Engine.h"

#include <QTest>
#include <map>

using namespace reelvane;
using namespace reelvane::test;

class WalkEveryClip : public DeviceFixture, public ::testing::WithParamInterface<VideoClip> {};

TEST_P(WalkEveryClip, WalkingBackFrameByFrameShowsEveryFrameThenForwardAgain) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    // Down from the last frame over every keyframe (the H.264 clip has one every 12 frames,
    // so the walk enters four intervals from their ends), then up again across 12 and 24.
    std::vector<int> frames;
    for (int frame = 49; frame >= 0; --frame) {
        frames.push_back(frame);
    }
    for (int frame = 1; frame <= 26; ++frame) {
        frames.push_back(frame);
    }
    for (int frame : frames) {
        const std::int32_t position = clip.PositionOf(frame);
        player->Seek(position);
        ASSERT_TRUE(WaitForFrameAt(position)) << "frame " << frame;
        ASSERT_EQ(ShownFrame(), frame);
        EXPECT_EQ(FrameNumberOf(player->FrameOnScreen()), frame);
        EXPECT_EQ(player->Position(), position);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, WalkEveryClip, ::testing::ValuesIn(kVideoClips));

TEST_F(DeviceFixture, AKeptFrameIsTheDecodersPicturePixelForPixel) {
    OpenClip("h264.mov");
    player->Seek(23 * 40); // decodes 12 to 23 and keeps them
    ASSERT_TRUE(WaitForFrameAt(23 * 40));
    for (int frame : {22, 17, 12}) {
        player->Seek(frame * 40);
        ASSERT_TRUE(WaitForFrameAt(frame * 40));
        const QImage kept = player->FrameOnScreen().convertToFormat(QImage::Format_RGB32);
        // A device of its own decodes the frame with its first seek and converts it in the
        // pipeline.
        QWidget otherDisplay;
        TMediaPlayer other;
        other.SetDisplay(&otherDisplay);
        other.SetFileName(player->FileName());
        other.Open();
        other.Seek(frame * 40);
        ASSERT_TRUE(WaitFor([&] {
            return !other.FrameOnScreen().isNull() && FrameNumberOf(other.FrameOnScreen()) == frame;
        }));
        EXPECT_EQ(kept, other.FrameOnScreen().convertToFormat(QImage::Format_RGB32))
            << "frame " << frame;
    }
}

TEST_F(DeviceFixture, NothingFromBeforeReplacesAKeptFrameOnShow) {
    OpenClip("h264.mov");
    player->Seek(23 * 40);
    ASSERT_TRUE(WaitForFrameAt(23 * 40));
    // Steps faster than they are shown: the last one stands.
    for (int frame = 22; frame >= 14; --frame) {
        player->Seek(frame * 40);
    }
    EXPECT_TRUE(WaitForFrameAt(14 * 40));
    Settle(300);
    EXPECT_EQ(ShownFrame(), 14);
    // A seek onto a kept frame during play: the frames the pipeline had under way stay away.
    player->SetStartPos(0);
    player->Play();
    ASSERT_TRUE(WaitFor([this] { return player->Position() >= 5 * 40; }));
    player->Seek(20 * 40);
    ASSERT_TRUE(WaitForFrameAt(20 * 40));
    Settle(300);
    EXPECT_EQ(ShownFrame(), 20);
    EXPECT_EQ(presented.back(), 20 * 40);
    EXPECT_EQ(player->Position(), 20 * 40);
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvAborted});
    // And play goes on from there as from any other frame.
    player->Play();
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(notices.back(), TMediaPlayer::nvSuccessful);
    EXPECT_EQ(ShownFrame(), 49);
}

TEST_F(DeviceFixture, AnotherFileNeverShowsTheFramesKeptForThePrevious) {
    OpenClip("h264.mov");
    player->Seek(23 * 40);
    ASSERT_TRUE(WaitForFrameAt(23 * 40));
    player->Seek(22 * 40);
    ASSERT_TRUE(WaitForFrameAt(22 * 40));
    // The same frame numbers at the same times, in a larger picture.
    OpenClip("vga.avi");
    player->Seek(22);
    ASSERT_TRUE(WaitForFrameAt(22));
    EXPECT_EQ(player->FrameOnScreen().size(), QSize(640, 480));
    EXPECT_EQ(FrameNumberOf(player->FrameOnScreen()), 22);
}

// On the engine itself: a seek onto a kept frame is answered from the kept frames, with no
// picture from the decoder; the first of them has the interval before decoded ahead, out of
// sight, so walking on back into it is answered from kept frames as well; a seek elsewhere
// decodes.
TEST(KeptFrames, StepsBackAreAnsweredFromKeptFramesAndTheIntervalBeforeIsDecodedAhead) {
    gst::Engine engine(ClipPath(QStringLiteral("h264.mov")));
    bool prepared = false;
    QObject::connect(&engine, &gst::Engine::Prepared, [&] { prepared = true; });
    ASSERT_TRUE(WaitFor([&] { return prepared; }));
    std::map<quint64, quint64> epochs; // request -> flush epoch once applied
    QObject::connect(&engine, &gst::Engine::RequestApplied,
                     [&](quint64 id, quint64 epoch) { epochs[id] = epoch; });
    std::uint64_t id = 0;
    // Seeks to `frame`, waits for its picture and says how many pictures the decoder has
    // shown in all.
    auto seek = [&](int frame) -> std::uint64_t {
        const std::int64_t ns = std::int64_t(frame) * 40'000'000;
        engine.Request(++id, gst::SeekRequest{gst::Segment{ns, -1, 1.0}}, false);
        std::optional<gst::Frame> shown;
        const bool arrived = WaitFor([&] {
            if (!epochs.contains(id)) {
                return false;
            }
            if (std::optional<gst::Frame> taken = engine.TakeFrame();
                taken && taken->flushEpoch >= epochs[id]) {
                shown = std::move(taken);
            }
            return shown && shown->streamTimeNs == ns;
        });
        EXPECT_TRUE(arrived) << "frame " << frame;
        EXPECT_EQ(arrived ? FrameNumberOf(shown->image) : -1, frame);
        return engine.Progress().pictures;
    };
    const std::uint64_t decoded = seek(23); // keyframe 12 to 23
    for (int frame = 22; frame >= 12; --frame) {
        EXPECT_EQ(seek(frame), decoded) << "frame " << frame << " came from the decoder";
    }
    QTest::qWait(300); // the eleven steps of a walk at ten steps a second take longer still
    for (int frame = 11; frame >= 0; --frame) {
        EXPECT_EQ(seek(frame), decoded) << "frame " << frame << " was not decoded ahead";
    }
    EXPECT_GT(seek(40), decoded);
}
