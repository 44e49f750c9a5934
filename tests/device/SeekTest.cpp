// Seeking: the device stands exactly on the frame asked for, on every codec, and frame steps
// cross keyframes both ways (the H.264 clip has a keyframe every 12 frames).
#include "device/Clips.h"
#include "device/DeviceFixture.h"

#include <QElapsedTimer>

using namespace reelvane;
using namespace reelvane::test;

class SeekEveryClip : public DeviceFixture, public ::testing::WithParamInterface<VideoClip> {};

TEST_P(SeekEveryClip, ShowsExactlyTheFrameAskedFor) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    for (int frame : {17, 5, 36, 12, 11, 49, 0, 24, 23}) {
        const std::int32_t position = clip.PositionOf(frame);
        player->Seek(position);
        EXPECT_EQ(player->Position(), position) << "at once, before the picture";
        ASSERT_TRUE(WaitForFrameAt(position)) << "frame " << frame;
        EXPECT_EQ(ShownFrame(), frame);
        EXPECT_EQ(player->Position(), position);
    }
}

TEST_P(SeekEveryClip, FrameStepsBothWaysAcrossKeyframes) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    const std::int32_t step = clip.FrameStep();
    player->Seek(clip.PositionOf(26));
    ASSERT_TRUE(WaitForFrameAt(clip.PositionOf(26)));
    // Back from 26 over the keyframes at 24 and 12, then forward again.
    for (int i = 0; i < 8; ++i) {
        const std::int32_t target = player->Position() - step;
        player->Seek(target);
        ASSERT_TRUE(WaitForFrameAt(target)) << "step back to " << target;
        EXPECT_EQ(ShownFrame(), clip.FrameAt(target));
    }
    for (int i = 0; i < 8; ++i) {
        const std::int32_t target = player->Position() + step;
        player->Seek(target);
        ASSERT_TRUE(WaitForFrameAt(target)) << "step forward to " << target;
        EXPECT_EQ(ShownFrame(), clip.FrameAt(target));
    }
}

TEST_P(SeekEveryClip, SeeksAreClampedToTheMedium) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    player->Seek(clip.Length() + 500);
    EXPECT_EQ(player->Position(), clip.Length());
    Settle(300);
    EXPECT_EQ(ShownFrame(), 49) << "past the end shows the last frame";
    // A step forward at the end stays there; a step back leaves it.
    player->Seek(player->Position() + clip.FrameStep());
    EXPECT_EQ(player->Position(), clip.Length());
    player->Seek(-7);
    EXPECT_EQ(player->Position(), 0);
    ASSERT_TRUE(WaitForFrameAt(0));
    EXPECT_EQ(ShownFrame(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clips, SeekEveryClip, ::testing::ValuesIn(kVideoClips));

TEST_F(DeviceFixture, MillisecondSeekShowsTheFrameHoldingThatTime) {
    OpenClip("h264.mov");
    player->Seek(1010); // inside frame 25 (1000..1039 ms)
    EXPECT_EQ(player->Position(), 1010);
    Settle(300);
    EXPECT_EQ(ShownFrame(), 25);
    EXPECT_EQ(player->Position(), 1010) << "a stopped device stays on the position asked for";
}

TEST_F(DeviceFixture, FastSeeksKeepOnlyTheNewestAndReturnAtOnce) {
    OpenClip("h264.mov");
    presented.clear();
    QElapsedTimer clock;
    clock.start();
    for (int frame = 1; frame <= 40; ++frame) {
        player->Seek(frame * 40);
        EXPECT_EQ(player->Position(), frame * 40);
    }
    // Generous bound: the calls only post work, they never wait for the engine.
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_TRUE(WaitFor(
        [this] { return !presented.empty() && presented.back() == 1600 && ShownFrame() == 40; }));
    Settle(300);
    EXPECT_EQ(ShownFrame(), 40);
    EXPECT_LT(presented.size(), 40u) << "seeks were queued instead of replaced";
    EXPECT_EQ(player->Position(), 1600);
}

// Past the end of the picture track, while the sound goes on, the last picture stands.
TEST_F(DeviceFixture, PositionsPastThePicturesEndShowItsLastFrame) {
    const QString clip = QStringLiteral("matrix/mov-sound-longer.mov");
    REELVANE_SKIP_UNLESS_MADE(clip);
    OpenClip(clip);
    ASSERT_GE(player->Length(), 1900) << "the sound's length";
    player->Seek(500);
    ASSERT_TRUE(WaitForFrameAt(480));
    presented.clear();
    player->Seek(1500);
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); }));
    Settle();
    EXPECT_EQ(player->Position(), 1500);
    EXPECT_EQ(ShownFrame(), 24);
}
