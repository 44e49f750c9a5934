#include "platform/gst/FrameImage.h"

#include <gst/video/video.h>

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

} // namespace reelvane::gst
