#include "platform/gst/FrameImage.h"

#include "platform/gst/BoxShrink.h"

#include <gst/video/gstvideopool.h>
#include <gst/video/video.h>

#include <algorithm>
#include <thread>

namespace reelvane::gst {

namespace {

struct MappedFrame {
    GstBuffer* buffer = nullptr;
    GstVideoFrame frame{};
};

void ReleaseMappedFrame(void* info) {
    auto* mapped = static_cast<MappedFrame*>(info);
    gst_video_frame_unmap(&mapped->frame);
    gst_buffer_unref(mapped->buffer);
    delete mapped;
}

// The BGRx picture in `buffer` as a QImage that keeps it mapped and holds `buffer` (a
// reference handed over) until the last copy of the image is gone. A null image when it
// cannot be mapped.
QImage ImageOfBuffer(GstBuffer* buffer, const GstVideoInfo& info, GstMapFlags flags) {
    auto* mapped = new MappedFrame;
    mapped->buffer = buffer;
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, flags)) {
        gst_buffer_unref(buffer);
        delete mapped;
        return {};
    }
    // BGRx in memory is 0xffRRGGBB read as a little-endian word: QImage's RGB32.
    return QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                  GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                  ReleaseMappedFrame, mapped);
}

} // namespace

QImage ImageOfSample(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps) ||
        GST_VIDEO_INFO_FORMAT(&info) != GST_VIDEO_FORMAT_BGRx) {
        return {};
    }
    // The buffer, not the sample: appsink reuses its sample object for the next picture.
    return ImageOfBuffer(gst_buffer_ref(buffer), info, GST_MAP_READ);
}

unsigned BgrxConverter::QuickThreads() {
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

BgrxConverter::BgrxConverter(unsigned threads) : threads_(threads < 1 ? 1 : threads) {}

BgrxConverter::~BgrxConverter() {
    Release();
}

void BgrxConverter::Release() {
    if (converter_ != nullptr) {
        gst_video_converter_free(converter_);
        converter_ = nullptr;
    }
    if (shrunk_ != nullptr) {
        gst_buffer_unref(shrunk_);
        shrunk_ = nullptr;
    }
    if (pool_ != nullptr) {
        // Images still shown keep their buffers; each is freed when it comes back.
        gst_buffer_pool_set_active(pool_, FALSE);
        gst_object_unref(pool_);
        pool_ = nullptr;
    }
}

bool BgrxConverter::Prepare(const GstVideoInfo& in, QSize wanted) {
    if (converter_ != nullptr && gst_video_info_is_equal(&in, &in_) &&
        wanted == QSize(GST_VIDEO_INFO_WIDTH(&out_), GST_VIDEO_INFO_HEIGHT(&out_))) {
        return true;
    }
    Release();
    in_ = in;
    const GstVideoInfo* from = &in_;
    if (CanShrink(in.finfo) && ShrinksTo(GST_VIDEO_INFO_WIDTH(&in), GST_VIDEO_INFO_HEIGHT(&in),
                                         wanted.width(), wanted.height())) {
        shrunkInfo_ = ShrunkInfo(in, wanted.width(), wanted.height());
        shrunk_ = gst_buffer_new_allocate(nullptr, GST_VIDEO_INFO_SIZE(&shrunkInfo_), nullptr);
        if (shrunk_ == nullptr) {
            return false;
        }
        from = &shrunkInfo_;
    }
    gst_video_info_set_format(&out_, GST_VIDEO_FORMAT_BGRx, guint(wanted.width()),
                              guint(wanted.height()));
    // Only the format and the size change: rate, pixel shape and field order are the
    // picture's.
    GST_VIDEO_INFO_FPS_N(&out_) = GST_VIDEO_INFO_FPS_N(from);
    GST_VIDEO_INFO_FPS_D(&out_) = GST_VIDEO_INFO_FPS_D(from);
    GST_VIDEO_INFO_PAR_N(&out_) = GST_VIDEO_INFO_PAR_N(from);
    GST_VIDEO_INFO_PAR_D(&out_) = GST_VIDEO_INFO_PAR_D(from);
    GST_VIDEO_INFO_INTERLACE_MODE(&out_) = GST_VIDEO_INFO_INTERLACE_MODE(from);
    // Bilinear, for what is scaled here: less than twice smaller, or larger.
    converter_ = gst_video_converter_new(
        const_cast<GstVideoInfo*>(from), &out_,
        gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, threads_,
                          GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD, GST_TYPE_VIDEO_RESAMPLER_METHOD,
                          GST_VIDEO_RESAMPLER_METHOD_LINEAR, nullptr));
    pool_ = gst_video_buffer_pool_new();
    GstStructure* config = gst_buffer_pool_get_config(pool_);
    GstCaps* caps = gst_video_info_to_caps(&out_);
    gst_buffer_pool_config_set_params(config, caps, guint(GST_VIDEO_INFO_SIZE(&out_)), 0, 0);
    gst_caps_unref(caps);
    if (converter_ == nullptr || !gst_buffer_pool_set_config(pool_, config) ||
        !gst_buffer_pool_set_active(pool_, TRUE)) {
        Release();
        return false;
    }
    return true;
}

QImage BgrxConverter::Convert(GstSample* sample, QSize size) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo in;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&in, caps)) {
        return {};
    }
    const QSize own(GST_VIDEO_INFO_WIDTH(&in), GST_VIDEO_INFO_HEIGHT(&in));
    const QSize wanted = size.isEmpty() ? own : size;
    if (wanted == own && GST_VIDEO_INFO_FORMAT(&in) == GST_VIDEO_FORMAT_BGRx) {
        return ImageOfSample(sample); // nothing to convert
    }
    if (!Prepare(in, wanted)) {
        return {};
    }
    GstBuffer* pixels = nullptr;
    if (gst_buffer_pool_acquire_buffer(pool_, &pixels, nullptr) != GST_FLOW_OK) {
        return {};
    }
    GstVideoFrame to;
    if (!gst_video_frame_map(&to, &out_, pixels, GST_MAP_WRITE)) {
        gst_buffer_unref(pixels);
        return {};
    }
    GstVideoFrame from;
    bool converted = false;
    if (gst_video_frame_map(&from, &in_, buffer, GST_MAP_READ)) {
        if (shrunk_ == nullptr) {
            gst_video_converter_frame(converter_, &from, &to);
            converted = true;
        } else if (GstVideoFrame shrunk;
                   gst_video_frame_map(&shrunk, &shrunkInfo_, shrunk_, GST_MAP_READWRITE)) {
            Shrink(from, shrunk);
            gst_video_converter_frame(converter_, &shrunk, &to);
            gst_video_frame_unmap(&shrunk);
            converted = true;
        }
        gst_video_frame_unmap(&from);
    }
    gst_video_frame_unmap(&to);
    if (!converted) {
        gst_buffer_unref(pixels);
        return {};
    }
    return ImageOfBuffer(pixels, out_, GST_MAP_READ);
}

} // namespace reelvane::gst
