#include "platform/gst/FrameImage.h"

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

} // namespace

QImage ImageOfSample(GstSample* sample) {
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    GstVideoInfo info;
    if (caps == nullptr || buffer == nullptr || !gst_video_info_from_caps(&info, caps)) {
        return {};
    }
    auto* mapped = new MappedFrame;
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
        delete mapped;
        return {};
    }
    // The buffer, not the sample: appsink reuses its sample object for the next picture.
    mapped->buffer = gst_buffer_ref(buffer);
    // BGRx in memory is 0xffRRGGBB read as a little-endian word: QImage's RGB32.
    return QImage(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                  GST_VIDEO_FRAME_WIDTH(&mapped->frame), GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                  GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                  ReleaseMappedFrame, mapped);
}

BgrxConverter::~BgrxConverter() {
    if (converter_ != nullptr) {
        gst_video_converter_free(converter_);
    }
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
    if (converter_ == nullptr || !gst_video_info_is_equal(&in, &in_) ||
        wanted != QSize(GST_VIDEO_INFO_WIDTH(&out_), GST_VIDEO_INFO_HEIGHT(&out_))) {
        if (converter_ != nullptr) {
            gst_video_converter_free(converter_);
            converter_ = nullptr;
        }
        in_ = in;
        gst_video_info_set_format(&out_, GST_VIDEO_FORMAT_BGRx, wanted.width(), wanted.height());
        // Only the format and the size change: rate, pixel shape and field order are the
        // picture's.
        GST_VIDEO_INFO_FPS_N(&out_) = GST_VIDEO_INFO_FPS_N(&in);
        GST_VIDEO_INFO_FPS_D(&out_) = GST_VIDEO_INFO_FPS_D(&in);
        GST_VIDEO_INFO_PAR_N(&out_) = GST_VIDEO_INFO_PAR_N(&in);
        GST_VIDEO_INFO_PAR_D(&out_) = GST_VIDEO_INFO_PAR_D(&in);
        GST_VIDEO_INFO_INTERLACE_MODE(&out_) = GST_VIDEO_INFO_INTERLACE_MODE(&in);
        // videoconvertscale's own settings are the converter's defaults but for its scaling
        // method, bilinear; only the threads differ, which share the lines out and change no
        // pixel. The picture is wanted now, not at the next frame's time.
        const guint threads = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        converter_ = gst_video_converter_new(
            &in_, &out_,
            gst_structure_new("options", GST_VIDEO_CONVERTER_OPT_THREADS, G_TYPE_UINT, threads,
                              GST_VIDEO_CONVERTER_OPT_RESAMPLER_METHOD,
                              GST_TYPE_VIDEO_RESAMPLER_METHOD, GST_VIDEO_RESAMPLER_METHOD_LINEAR,
                              nullptr));
        if (converter_ == nullptr) {
            return {};
        }
    }
    QImage image(GST_VIDEO_INFO_WIDTH(&out_), GST_VIDEO_INFO_HEIGHT(&out_), QImage::Format_RGB32);
    if (image.isNull()) {
        return {};
    }
    // The converter writes straight into the image's pixels.
    GstVideoInfo into = out_;
    GST_VIDEO_INFO_PLANE_STRIDE(&into, 0) = int(image.bytesPerLine());
    GST_VIDEO_INFO_SIZE(&into) = gsize(image.sizeInBytes());
    GstBuffer* pixels =
        gst_buffer_new_wrapped_full(GstMemoryFlags(0), image.bits(), gsize(image.sizeInBytes()), 0,
                                    gsize(image.sizeInBytes()), nullptr, nullptr);
    GstVideoFrame from;
    GstVideoFrame to;
    bool converted = false;
    if (gst_video_frame_map(&from, &in_, buffer, GST_MAP_READ)) {
        if (gst_video_frame_map(&to, &into, pixels, GST_MAP_WRITE)) {
            gst_video_converter_frame(converter_, &from, &to);
            gst_video_frame_unmap(&to);
            converted = true;
        }
        gst_video_frame_unmap(&from);
    }
    gst_buffer_unref(pixels);
    return converted ? image : QImage();
}

} // namespace reelvane::gst
