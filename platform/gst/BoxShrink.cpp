#include "platform/gst/BoxShrink.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace reelvane::gst {

namespace {

// Adds a row of `width` samples, `step` bytes apart, into `sums`. Samples side by side are
// added in blocks of a fixed length, which the compiler turns into vector instructions.
template <typename Sum> void AddRow(const guint8* row, int step, int width, Sum* sums) {
    int x = 0;
    if (step == 1) {
        constexpr int kBlock = 32;
        for (; x + kBlock <= width; x += kBlock) {
            for (int i = 0; i < kBlock; ++i) {
                sums[x + i] = Sum(sums[x + i] + row[x + i]);
            }
        }
    }
    for (; x < width; ++x) {
        sums[x] = Sum(sums[x] + row[x * step]);
    }
}

// 2^24 / count, rounded: a sum times it, shifted down 24 bits, is the sum's mean, without a
// division for every sample.
std::uint64_t Reciprocal(int count) {
    return ((std::uint64_t(1) << 24) + std::uint64_t(count) / 2) / std::uint64_t(count);
}

// Where the boxes of `shown` samples over `own` begin, and after the last, `own`.
std::vector<int> BoxStarts(int own, int shown) {
    std::vector<int> starts(std::size_t(shown) + 1);
    for (int i = 0; i <= shown; ++i) {
        starts[std::size_t(i)] = int(std::int64_t(i) * own / shown);
    }
    return starts;
}

struct Component {
    const guint8* in;
    int inStride, inStep, inWidth, inHeight;
    guint8* out;
    int outStride, outStep, outWidth, outHeight;
};

// Averages one component down, summing columns in `Sum` (wide enough for a box's height).
template <typename Sum> void ShrinkComponent(const Component& c) {
    const std::vector<int> columns = BoxStarts(c.inWidth, c.outWidth);
    const std::vector<int> rows = BoxStarts(c.inHeight, c.outHeight);
    const int widest = (c.inWidth + c.outWidth - 1) / c.outWidth + 1;
    std::vector<Sum> sums(static_cast<std::size_t>(c.inWidth));
    std::vector<std::uint64_t> reciprocals(static_cast<std::size_t>(widest) + 1);
    for (int oy = 0; oy < c.outHeight; ++oy) {
        // A subsampled component may have a box less than a sample: it takes the sample.
        const int y0 = std::min(rows[std::size_t(oy)], c.inHeight - 1);
        const int y1 = std::max(rows[std::size_t(oy) + 1], y0 + 1);
        std::fill(sums.begin(), sums.end(), Sum(0));
        for (int y = y0; y < y1; ++y) {
            AddRow(c.in + std::ptrdiff_t(y) * c.inStride, c.inStep, c.inWidth, sums.data());
        }
        for (int width = 1; width <= widest; ++width) {
            reciprocals[std::size_t(width)] = Reciprocal(width * (y1 - y0));
        }
        guint8* line = c.out + std::ptrdiff_t(oy) * c.outStride;
        for (int ox = 0; ox < c.outWidth; ++ox) {
            const int x0 = std::min(columns[std::size_t(ox)], c.inWidth - 1);
            const int x1 = std::max(columns[std::size_t(ox) + 1], x0 + 1);
            std::uint32_t sum = 0;
            for (int x = x0; x < x1; ++x) {
                sum += sums[std::size_t(x)];
            }
            line[std::ptrdiff_t(ox) * c.outStep] =
                guint8((sum * reciprocals[std::size_t(x1 - x0)] + (std::uint64_t(1) << 23)) >> 24);
        }
    }
}

} // namespace

bool CanShrink(const GstVideoFormatInfo* format) {
    if (format == nullptr || GST_VIDEO_FORMAT_INFO_HAS_PALETTE(format) ||
        GST_VIDEO_FORMAT_INFO_IS_TILED(format) || GST_VIDEO_FORMAT_INFO_IS_COMPLEX(format) ||
        GST_VIDEO_FORMAT_INFO_N_COMPONENTS(format) == 0) {
        return false;
    }
    for (guint c = 0; c < GST_VIDEO_FORMAT_INFO_N_COMPONENTS(format); ++c) {
        if (GST_VIDEO_FORMAT_INFO_DEPTH(format, c) != 8 ||
            GST_VIDEO_FORMAT_INFO_SHIFT(format, c) != 0) {
            return false;
        }
    }
    return true;
}

bool ShrinksTo(int ownWidth, int ownHeight, int shownWidth, int shownHeight) {
    return shownWidth > 0 && shownHeight > 0 && ownWidth >= 2 * shownWidth &&
           ownHeight >= 2 * shownHeight;
}

GstVideoInfo ShrunkInfo(const GstVideoInfo& in, int width, int height) {
    GstVideoInfo shrunk;
    gst_video_info_init(&shrunk);
    gst_video_info_set_format(&shrunk, GST_VIDEO_INFO_FORMAT(&in), guint(width), guint(height));
    shrunk.colorimetry = in.colorimetry;
    shrunk.chroma_site = in.chroma_site;
    GST_VIDEO_INFO_FPS_N(&shrunk) = GST_VIDEO_INFO_FPS_N(&in);
    GST_VIDEO_INFO_FPS_D(&shrunk) = GST_VIDEO_INFO_FPS_D(&in);
    // The pixels' shape follows from the picture's shape, which the size keeps or changes.
    gint parN = 1;
    gint parD = 1;
    gst_util_fraction_multiply(GST_VIDEO_INFO_PAR_N(&in) * GST_VIDEO_INFO_WIDTH(&in),
                               GST_VIDEO_INFO_PAR_D(&in) * width, height,
                               GST_VIDEO_INFO_HEIGHT(&in), &parN, &parD);
    GST_VIDEO_INFO_PAR_N(&shrunk) = parN;
    GST_VIDEO_INFO_PAR_D(&shrunk) = parD;
    return shrunk;
}

void Shrink(const GstVideoFrame& from, GstVideoFrame& to) {
    for (guint i = 0; i < GST_VIDEO_FRAME_N_COMPONENTS(&from); ++i) {
        const int c = int(i);
        const Component component{
            static_cast<const guint8*>(GST_VIDEO_FRAME_COMP_DATA(&from, c)),
            GST_VIDEO_FRAME_COMP_STRIDE(&from, c),
            GST_VIDEO_FRAME_COMP_PSTRIDE(&from, c),
            GST_VIDEO_FRAME_COMP_WIDTH(&from, c),
            GST_VIDEO_FRAME_COMP_HEIGHT(&from, c),
            static_cast<guint8*>(GST_VIDEO_FRAME_COMP_DATA(&to, c)),
            GST_VIDEO_FRAME_COMP_STRIDE(&to, c),
            GST_VIDEO_FRAME_COMP_PSTRIDE(&to, c),
            GST_VIDEO_FRAME_COMP_WIDTH(&to, c),
            GST_VIDEO_FRAME_COMP_HEIGHT(&to, c),
        };
        if (component.inWidth <= 0 || component.inHeight <= 0 || component.outWidth <= 0) {
            continue;
        }
        // Sixteen bits hold the sum of a box up to 257 samples high.
        if (component.inHeight / std::max(component.outHeight, 1) + 1 <= 257) {
            ShrinkComponent<std::uint16_t>(component);
        } else {
            ShrinkComponent<std::uint32_t>(component);
        }
    }
}

} // namespace reelvane::gst
