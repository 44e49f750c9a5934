// A file's pictures get as few decoder threads as play them in time with room to spare: one
// up to 720p at 30 frames a second, by the AVI header's rate or the QuickTime track's frames
// over its length, more for more pixels a second, and the engine's limit where the headers do
// not tell.
#include "platform/gst/DecoderThreads.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace reelvane;
using namespace reelvane::gst;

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

TEST(DecoderThreads, AsFewAsPlayThePictureInTime) {
    const unsigned most = DecoderThreads();
    struct Case {
        const char* what;
        StreamHeaders headers;
        unsigned threads;
    };
    const Case cases[] = {
        {"1080p25 AVI", OnePicture(1920, 1080, 25, 0, 0), std::min(2u, most)},
        {"1080p25 QuickTime", OnePicture(1920, 1080, 0, 100, 4'000'000'000), std::min(2u, most)},
        {"720p30", OnePicture(1280, 720, 30, 0, 0), 1u},
        {"a small picture", OnePicture(160, 120, 25, 0, 0), 1u},
        {"1080p50", OnePicture(1920, 1080, 50, 0, 0), std::min(4u, most)},
        {"2160p30", OnePicture(3840, 2160, 30, 0, 0), most},
        {"no rate", OnePicture(1920, 1080, 0, 0, 0), most},
        {"no pictures in the headers", StreamHeaders{}, most},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecoderThreads(c.headers), c.threads) << c.what;
    }
}
