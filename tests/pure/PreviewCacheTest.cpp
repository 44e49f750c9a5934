// The slider preview's pictures kept by position: an exact picture is never given up for a
// keyframe's, and past its capacity the picture looked at longest ago goes.
#include "platform/PreviewCache.h"

#include <gtest/gtest.h>

using namespace reelvane;

namespace {

TPreviewPicture Picture(bool exact, std::int32_t shows) {
    return {QImage(4, 3, QImage::Format_RGB32), exact, shows};
}

TEST(PreviewCache, TheExactPictureStaysAndTheOldestLookedAtGoesFirst) {
    PreviewCache cache(3);
    EXPECT_FALSE(cache.Find(100));
    cache.Put(100, Picture(false, 80)); // the keyframe before 100
    EXPECT_EQ(cache.Find(100)->shows, 80);
    cache.Put(100, Picture(true, 100));
    cache.Put(100, Picture(false, 80)); // a late keyframe answer changes nothing
    EXPECT_TRUE(cache.Find(100)->exact);
    EXPECT_EQ(cache.Find(100)->shows, 100);

    cache.Put(200, Picture(true, 200));
    cache.Put(300, Picture(true, 300));
    ASSERT_TRUE(cache.Find(100)); // 100 looked at last: 200 is now the oldest
    cache.Put(400, Picture(true, 400));
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_FALSE(cache.Find(200));
    EXPECT_TRUE(cache.Find(100));
    EXPECT_TRUE(cache.Find(300));
    EXPECT_TRUE(cache.Find(400));
    cache.Clear();
    EXPECT_EQ(cache.Count(), 0u);
}

TEST(PreviewCache, PicturesKeepTheirShapeInsideTheBox) {
    struct Case {
        int width, height, parN, parD;
        QSize size;
    };
    const Case cases[] = {
        {160, 120, 1, 1, {160, 120}}, // fits: its own size
        {80, 60, 1, 1, {80, 60}},     // smaller: not enlarged
        {1920, 1080, 1, 1, {160, 90}}, {640, 480, 1, 1, {160, 120}}, {720, 180, 1, 1, {160, 40}},
        {720, 180, 1, 3, {160, 120}},  // narrow pixels: shown 240 x 180
        {720, 576, 64, 45, {160, 90}}, // wide-screen PAL: shown 1024 x 576 {10000, 1, 1, 1, {160,
                                       // 1}},   {0, 0, 0, 0, {1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewPictureSize(c.width, c.height, c.parN, c.parD), c.size)
            << c.width << "x" << c.height << " " << c.parN << "/" << c.parD;
    }
}

} // namespace
