// Playing: completion, one-shot positions, reverse play, pause toggle, stop, resume and the
// one notice every play or resume gets.
#include "device/Clips.h"
#include "device/DeviceFixture.h"

#include <algorithm>

using namespace reelvane;
using namespace reelvane::test;

namespace {
constexpr int kSuccessful = TMediaPlayer::nvSuccessful;
constexpr int kSuperseded = TMediaPlayer::nvSuperseded;
constexpr int kAborted = TMediaPlayer::nvAborted;
} // namespace

class PlayEveryClip : public DeviceFixture, public ::testing::WithParamInterface<VideoClip> {};

TEST_P(PlayEveryClip, PlaysForwardToTheEndWithOneCompletion) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    player->Seek(clip.PositionOf(38));
    ASSERT_TRUE(WaitForFrameAt(clip.PositionOf(38)));
    presented.clear();
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    Settle(200);
    EXPECT_EQ(notices, std::vector<int>{kSuccessful});
    EXPECT_EQ(player->Position(), clip.Length()) << "played to the end stands at the length";
    EXPECT_EQ(ShownFrame(), 49);
    ASSERT_FALSE(presented.empty());
    EXPECT_TRUE(std::is_sorted(presented.begin(), presented.end()));
}

TEST_P(PlayEveryClip, PlaysBackwardsToFrameZero) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    presented.clear();
    player->SetStartPos(clip.PositionOf(20));
    player->SetEndPos(0);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    Settle(200);
    EXPECT_EQ(notices, std::vector<int>{kSuccessful});
    EXPECT_EQ(player->Position(), 0);
    EXPECT_EQ(ShownFrame(), 0);
    // Every frame on the way down, in descending order (the first may be the preroll picture).
    std::vector<int> frames;
    for (std::int32_t position : presented) {
        if (frames.empty() || frames.back() != clip.FrameAt(position)) {
            frames.push_back(clip.FrameAt(position));
        }
    }
    EXPECT_TRUE(std::is_sorted(frames.rbegin(), frames.rend()));
    EXPECT_EQ(frames.back(), 0);
    EXPECT_GE(frames.size(), 15u) << "reverse play shows the frames, not only the end";
}

TEST_P(PlayEveryClip, StartAndEndPositionsServeOnePlay) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    player->SetStartPos(clip.PositionOf(30));
    player->SetEndPos(clip.PositionOf(36));
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    Settle(150);
    EXPECT_EQ(player->Position(), clip.PositionOf(36));
    EXPECT_EQ(ShownFrame(), 36) << "the end frame is included";
    // The positions are gone: the next play runs from here to the end.
    player->Play();
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(notices, (std::vector<int>{kSuccessful, kSuccessful}));
    EXPECT_EQ(player->Position(), clip.Length());
}

INSTANTIATE_TEST_SUITE_P(Clips, PlayEveryClip, ::testing::ValuesIn(kVideoClips));

TEST_F(DeviceFixture, PauseTogglesAndLeavesAStoppedDeviceAlone) {
    OpenClip("mjpeg.avi");
    player->Pause(); // stopped: nothing happens
    Settle(150);
    EXPECT_EQ(player->Position(), 0);
    player->SetStartPos(30);
    player->Play();
    ASSERT_TRUE(WaitFor([this] { return player->Position() >= 33; }));
    player->Pause();
    Settle(150);
    const std::int32_t paused = player->Position();
    Settle(250);
    EXPECT_EQ(player->Position(), paused) << "paused devices stand still";
    EXPECT_EQ(ShownFrame(), paused);
    player->Pause(); // paused: plays on, the play keeps its notice
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices, std::vector<int>{kSuccessful});
    EXPECT_EQ(player->Position(), 50);
}

TEST_F(DeviceFixture, StopAbortsAndLeavesThePictureOnTheCurrentFrame) {
    OpenClip("cinepak.avi");
    player->SetStartPos(25);
    player->Play();
    ASSERT_TRUE(WaitFor([this] { return player->Position() >= 28; }));
    player->Stop();
    EXPECT_TRUE(notices.empty()) << "notices arrive as queued events";
    Settle(250);
    EXPECT_EQ(notices, std::vector<int>{kAborted});
    const std::int32_t stopped = player->Position();
    EXPECT_GE(stopped, 28);
    EXPECT_LT(stopped, 50);
    EXPECT_EQ(ShownFrame(), stopped);
    Settle(200);
    EXPECT_EQ(player->Position(), stopped);
    // Resume on a stopped device plays from the stopped frame to the end.
    player->Resume();
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(notices.back(), kSuccessful);
    EXPECT_EQ(player->Position(), 50);
}

TEST_F(DeviceFixture, ResumeContinuesAPausedPlayAndKeepsSetPositions) {
    OpenClip("mjpeg.avi");
    player->SetStartPos(30);
    player->Play();
    ASSERT_TRUE(WaitFor([this] { return player->Position() >= 33; }));
    player->Pause();
    Settle(100);
    const std::int32_t paused = player->Position();
    player->SetStartPos(10);
    player->SetEndPos(14);
    player->Resume(); // continues from where it paused, not from 10
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(notices, (std::vector<int>{kSuperseded, kSuccessful}));
    EXPECT_EQ(player->Position(), 50);
    EXPECT_GE(paused, 33);
    // The positions set while paused serve the next play.
    player->Play();
    ASSERT_TRUE(WaitForNotices(3));
    EXPECT_EQ(notices.back(), kSuccessful);
    EXPECT_EQ(player->Position(), 14);
    Settle(100);
    EXPECT_EQ(ShownFrame(), 14);
}

TEST_F(DeviceFixture, EveryPlayGetsExactlyOneNotice) {
    OpenClip("h264.mov");
    player->Play();
    player->Play(); // supersedes the first at once
    ASSERT_TRUE(WaitFor([this] { return player->Position() >= 200; }));
    player->Seek(400); // aborts the second
    player->SetStartPos(1600);
    player->Play();
    ASSERT_TRUE(WaitForNotices(3));
    Settle(400);
    EXPECT_EQ(notices, (std::vector<int>{kSuperseded, kAborted, kSuccessful}));
    EXPECT_EQ(player->Position(), 2000);
    player->SetStartPos(800);
    player->SetEndPos(800); // nothing to play completes at once
    player->Play();
    ASSERT_TRUE(WaitForNotices(4));
    EXPECT_EQ(notices.back(), kSuccessful);
    EXPECT_EQ(player->Position(), 800);
    Settle(200);
    EXPECT_EQ(notices.size(), 4u);
    EXPECT_EQ(ShownFrame(), 20);
}

TEST_F(DeviceFixture, PlayFromTheEndAfterCompletionPlaysNothingMore) {
    OpenClip("mjpeg.avi");
    player->SetStartPos(45);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    player->Play(); // from the length to the length
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(notices.back(), kSuccessful);
    // Backwards from the end after a forward play.
    player->SetEndPos(40);
    player->Play();
    ASSERT_TRUE(WaitForNotices(3));
    EXPECT_EQ(notices.back(), kSuccessful);
    EXPECT_EQ(player->Position(), 40);
    Settle(100);
    EXPECT_EQ(ShownFrame(), 40);
}
