// A file's pictures get as few decoder threads as play them in time with room to spare: one
// up to 720p at 30 frames a second, by the AVI header's rate or the QuickTime track's frames
// over its length, more for more pixels a second, and the engine's limit where the headers do
// not tell. A big picture opens with more, and its pictures come out whole across the reopen.
#include "platform/gst/DecoderThreads.h"

#include "device/DeviceFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace reelvane;
using namespace reelvane::gst;
using namespace reelvane::test;

namespace {

StreamHeaders OnePicture(int width, int height, int rateNum, std::int64_t frames,
                         std::int64_t durationNs) {
    StreamHeaders headers;
    PictureHeader picture;
    picture.width = width;
    picture.height = height;
    picture.frameRateNum = rateNum;
    picture.frameCount = frames;
    picture.durationNs = durationNs;
    headers.pictures.push_back(picture);
    return headers;
}

} // namespace

TEST(DecoderThreads, AsFewAsPlayThePictureInTimeAndMoreToOpenABigOne) {
    const unsigned most = DecoderThreads();
    struct Case {
        const char* what;
        StreamHeaders headers;
        unsigned threads;
        unsigned open; // what its H.264 or HEVC decoder opens with
    };
    const Case cases[] = {
        {"1080p25 AVI", OnePicture(1920, 1080, 25, 0, 0), std::min(2u, most), most},
        {"1080p25 QuickTime", OnePicture(1920, 1080, 0, 100, 4'000'000'000), std::min(2u, most),
         most},
        {"720p30", OnePicture(1280, 720, 30, 0, 0), 1u, most},
        {"a small picture", OnePicture(160, 120, 25, 0, 0), 1u, 1u},
        {"1080p50", OnePicture(1920, 1080, 50, 0, 0), std::min(4u, most), most},
        {"2160p30", OnePicture(3840, 2160, 30, 0, 0), most, most},
        {"no rate", OnePicture(1920, 1080, 0, 0, 0), most, most},
        {"no pictures in the headers", StreamHeaders{}, most, most},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecoderThreads(c.headers), c.threads) << c.what;
        const DecoderThreadCounts counts = DecoderThreadsFor(c.headers);
        EXPECT_EQ(counts.play, c.threads) << c.what;
        EXPECT_EQ(counts.open, c.open) << c.what;
    }
}

// A picture of 1280 x 720 opens with more decoder threads than it plays with: the decoder is
// opened again at its second keyframe while playing, or at the first seek. Every picture it
// held reaches the screen once, in order and whole (its frame code reads), across the reopen.
class ReopenedDecoder : public DeviceFixture, public ::testing::WithParamInterface<int> {};

TEST_P(ReopenedDecoder, ShowsEveryFrameOnceInOrder) {
    REELVANE_SKIP_UNLESS_MADE("h264-720p.mov");
    const int from = GetParam();
    std::vector<std::pair<int, int>> shown; // frame by position, frame by its code
    player->SetDisplay(display.get());
    player->SetFileName(ClipPath("h264-720p.mov"));
    player->Open();
    player->SetDisplayRect(QRect(3, 3, 320, 180));
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); }));
    EXPECT_EQ(ShownFrame(), 0);
    if (from > 0) {
        player->Seek(from * 40);
        ASSERT_TRUE(WaitForFrameAt(from * 40));
        EXPECT_EQ(ShownFrame(), from);
    }
    QObject::connect(player.get(), &TMediaPlayer::FramePresented, [&](std::int32_t position) {
        shown.push_back({position / 40, ShownFrame()});
    });
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    Settle(200);
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful});
    std::vector<std::pair<int, int>> expected;
    for (int frame = from + 1; frame < 50; ++frame) {
        expected.push_back({frame, frame});
    }
    // The picture shown when play starts may be presented again first.
    while (!shown.empty() && shown.front() == std::pair{from, from}) {
        shown.erase(shown.begin());
    }
    EXPECT_EQ(shown, expected);
}

INSTANTIATE_TEST_SUITE_P(FromTheOpenAndAfterASeek, ReopenedDecoder, ::testing::Values(0, 17));
