#include "platform/gst/PreviewPicture.h"

#include "platform/PreviewCache.h"
#include "platform/gst/Elements.h"
#include "platform/gst/FileDecoding.h"
#include "platform/gst/Upright.h"

#include <gst/video/video.h>

#include <iterator>

namespace reelvane::gst {

namespace {

// Event probe on the upright stage's source pad, on the streaming thread that drives the
// picture decoder: each new shape of the upright picture (a turn swaps its width and height,
// and the tag that asks for it may come after the first picture) sets the preview's size
// before the scaler hears of it.
GstPadProbeReturn OnUprightCaps(GstPad*, GstPadProbeInfo* info, gpointer sizeFilter) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) {
        return GST_PAD_PROBE_OK;
    }
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    GstVideoInfo video;
    if (caps == nullptr || !gst_video_info_from_caps(&video, caps)) {
        return GST_PAD_PROBE_OK; // not a picture: the scaler refuses it, and no picture comes
    }
    // The picture's own shape, scaled down; converted to BGRx after that, at the small size.
    const QSize thumbnail =
        PreviewPictureSize(GST_VIDEO_INFO_WIDTH(&video), GST_VIDEO_INFO_HEIGHT(&video),
                           GST_VIDEO_INFO_PAR_N(&video), GST_VIDEO_INFO_PAR_D(&video));
    GstCaps* small =
        gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                            thumbnail.width(), "height", G_TYPE_INT, thumbnail.height(),
                            "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    g_object_set(sizeFilter, "caps", small, nullptr);
    gst_caps_unref(small);
    return GST_PAD_PROBE_OK;
}

} // namespace

GstElement* LinkPreviewPicture(GstElement* pipeline, GstPad* pad, const StreamHeaders& headers) {
    GstElement* upright = MakeUpright();
    GstElement* scale = gst_element_factory_make("videoscale", nullptr);
    GstElement* convert = gst_element_factory_make("videoconvert", nullptr);
    GstElement* size = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("appsink", nullptr);
    if (!AllMade({upright, scale, convert, size, sink})) {
        return nullptr;
    }
    g_object_set(sink, "sync", FALSE, "max-buffers", 1u, "enable-last-sample", FALSE, nullptr);
    gst_bin_add_many(GST_BIN(pipeline), scale, convert, size, sink, nullptr);
    // Raw pictures all the way, each element taking what the one before puts out: the links
    // need no caps queries.
    GstElement* chain[] = {scale, convert, size, sink};
    for (std::size_t i = 1; i < std::size(chain); ++i) {
        gst_element_link_pads_full(chain[i - 1], "src", chain[i], "sink",
                                   GST_PAD_LINK_CHECK_NOTHING);
    }
    for (GstElement* element : {sink, size, convert, scale}) {
        gst_element_sync_state_with_parent(element);
    }
    GstPad* uprightPad = gst_element_get_static_pad(upright, "src");
    gst_pad_add_probe(uprightPad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &OnUprightCaps,
                      gst_object_ref(size), gst_object_unref);
    gst_object_unref(uprightPad);
    LinkThroughUpright(pipeline, pad, upright, scale, headers);
    return GST_ELEMENT(gst_object_ref(sink));
}

} // namespace reelvane::gst
