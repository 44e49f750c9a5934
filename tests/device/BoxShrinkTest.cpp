// A picture shown at least twice smaller is averaged down to the size shown in its own format:
// each sample shown is the mean of the box of samples it covers, in every component of every
// layout (planar, semi-planar, packed), at sizes the shown size does not divide, and with
// chroma planes that come out a sample longer than the picture's.
#include "platform/gst/BoxShrink.h"
#include "platform/gst/LocalOnly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using namespace reelvane::gst;

namespace {

struct Case {
    GstVideoFormat format;
    int ownWidth, ownHeight, shownWidth, shownHeight;
};

// A sample value that differs from its neighbours in every direction and component.
guint8 SampleAt(int component, int x, int y) {
    return guint8((x * 37 + y * 101 + component * 53 + (x * y) % 7) & 0xff);
}

// The mean of the box the shrink's sample (x, y) covers, worked out directly.
int BoxMean(const GstVideoFrame& from, const GstVideoFrame& to, int component, int x, int y) {
    const int inWidth = GST_VIDEO_FRAME_COMP_WIDTH(&from, component);
    const int inHeight = GST_VIDEO_FRAME_COMP_HEIGHT(&from, component);
    const int outWidth = GST_VIDEO_FRAME_COMP_WIDTH(&to, component);
    const int outHeight = GST_VIDEO_FRAME_COMP_HEIGHT(&to, component);
    const int x0 = std::min(int(std::int64_t(x) * inWidth / outWidth), inWidth - 1);
    const int x1 = std::max(int(std::int64_t(x + 1) * inWidth / outWidth), x0 + 1);
    const int y0 = std::min(int(std::int64_t(y) * inHeight / outHeight), inHeight - 1);
    const int y1 = std::max(int(std::int64_t(y + 1) * inHeight / outHeight), y0 + 1);
    double sum = 0;
    for (int sy = y0; sy < y1; ++sy) {
        for (int sx = x0; sx < x1; ++sx) {
            sum += SampleAt(component, sx, sy);
        }
    }
    return int(std::lround(sum / double((x1 - x0) * (y1 - y0))));
}

guint8* Sample(const GstVideoFrame& frame, int component, int x, int y) {
    return static_cast<guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, component)) +
           std::ptrdiff_t(y) * GST_VIDEO_FRAME_COMP_STRIDE(&frame, component) +
           std::ptrdiff_t(x) * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, component);
}

} // namespace

TEST(BoxShrink, EverySampleShownIsTheMeanOfTheBoxItCovers) {
    EnsureInitialised();
    const Case cases[] = {
        {GST_VIDEO_FORMAT_I420, 1920, 1080, 349, 196}, // a film in the panel
        {GST_VIDEO_FORMAT_I420, 641, 479, 160, 119},   // odd sizes, uneven boxes
        {GST_VIDEO_FORMAT_I420, 9, 9, 4, 4},           // chroma a sample longer than it covers
        {GST_VIDEO_FORMAT_Y42B, 720, 576, 170, 136},
        {GST_VIDEO_FORMAT_NV12, 640, 480, 213, 160}, // semi-planar
        {GST_VIDEO_FORMAT_YUY2, 640, 360, 200, 100}, // packed, subsampled chroma
        {GST_VIDEO_FORMAT_BGRx, 300, 200, 100, 50},  // packed RGB
    };
    for (const Case& c : cases) {
        const char* name = gst_video_format_to_string(c.format);
        GstVideoInfo own;
        gst_video_info_set_format(&own, c.format, guint(c.ownWidth), guint(c.ownHeight));
        ASSERT_TRUE(CanShrink(own.finfo)) << name;
        ASSERT_TRUE(ShrinksTo(c.ownWidth, c.ownHeight, c.shownWidth, c.shownHeight)) << name;
        const GstVideoInfo shown = ShrunkInfo(own, c.shownWidth, c.shownHeight);
        ASSERT_EQ(GST_VIDEO_INFO_WIDTH(&shown), c.shownWidth);
        ASSERT_EQ(GST_VIDEO_INFO_HEIGHT(&shown), c.shownHeight);
        GstBuffer* in = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&own), nullptr);
        GstBuffer* out = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&shown), nullptr);
        GstVideoFrame from;
        GstVideoFrame to;
        ASSERT_TRUE(gst_video_frame_map(&from, &own, in, GST_MAP_READWRITE));
        ASSERT_TRUE(gst_video_frame_map(&to, &shown, out, GST_MAP_READWRITE));
        const int components = int(GST_VIDEO_FRAME_N_COMPONENTS(&from));
        for (int component = 0; component < components; ++component) {
            for (int y = 0; y < GST_VIDEO_FRAME_COMP_HEIGHT(&from, component); ++y) {
                for (int x = 0; x < GST_VIDEO_FRAME_COMP_WIDTH(&from, component); ++x) {
                    *Sample(from, component, x, y) = SampleAt(component, x, y);
                }
            }
        }
        Shrink(from, to);
        int wrong = 0;
        for (int component = 0; component < components; ++component) {
            for (int y = 0; y < GST_VIDEO_FRAME_COMP_HEIGHT(&to, component); ++y) {
                for (int x = 0; x < GST_VIDEO_FRAME_COMP_WIDTH(&to, component); ++x) {
                    const int mean = BoxMean(from, to, component, x, y);
                    // The mean is taken through a 24-bit reciprocal: at most one step off
                    // where it falls on a half.
                    if (std::abs(int(*Sample(to, component, x, y)) - mean) > 1 && wrong++ < 3) {
                        ADD_FAILURE()
                            << name << " component " << component << " at " << x << "," << y << ": "
                            << int(*Sample(to, component, x, y)) << " for a mean of " << mean;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0) << name;
        gst_video_frame_unmap(&from);
        gst_video_frame_unmap(&to);
        gst_buffer_unref(in);
        gst_buffer_unref(out);
    }
}

TEST(BoxShrink, OnlyPicturesAtLeastTwiceSmallerOfPlainSamplesAreAveraged) {
    EnsureInitialised();
    EXPECT_FALSE(ShrinksTo(640, 480, 321, 240)) << "less than twice narrower";
    EXPECT_FALSE(ShrinksTo(640, 480, 320, 241)) << "less than twice lower";
    EXPECT_TRUE(ShrinksTo(640, 480, 320, 240));
    EXPECT_FALSE(ShrinksTo(640, 480, 0, 0));
    for (GstVideoFormat format : {GST_VIDEO_FORMAT_RGB8P, GST_VIDEO_FORMAT_RGB16,
                                  GST_VIDEO_FORMAT_I420_10LE, GST_VIDEO_FORMAT_v210}) {
        EXPECT_FALSE(CanShrink(gst_video_format_get_info(format)))
            << gst_video_format_to_string(format);
    }
}
