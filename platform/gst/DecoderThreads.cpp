#include "platform/gst/DecoderThreads.h"

#include <algorithm>
#include <cmath>
#include <sched.h>
#include <thread>

namespace reelvane::gst {

namespace {

constexpr unsigned kMostThreads = 4;
// The smallest picture that opens with more threads than it plays with: below it a picture
// decodes in a few milliseconds, which the threads' own start-up and the reopen would eat.
constexpr double kOpenFasterPixels = 1280.0 * 720.0;

guint Packed(DecoderThreadCounts threads) {
    return (threads.open << 8) | threads.play;
}
DecoderThreadCounts Unpacked(gpointer data) {
    const guint packed = GPOINTER_TO_UINT(data);
    return {packed >> 8, packed & 0xffu};
}

// The decoders whose first picture waits for the pictures after it (H.264 and HEVC).
bool HoldsPicturesBack(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* name =
        factory != nullptr ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : nullptr;
    return g_strcmp0(name, "avdec_h264") == 0 || g_strcmp0(name, "avdec_h265") == 0;
}

struct Reopen {
    unsigned playThreads;
    bool started = false;
};

// A buffer probe on the decoder's sink pad, on the streaming thread that feeds the decoder:
// before its first keyframe after the first buffer (the first after a flush, or the next
// interval's while playing), the decoder takes the playing count. gst-libav reads
// "max-threads" when its caps change: it then hands on every picture it holds, closes libav's
// decoder and opens it again, and the keyframe starts the new one. The caps differ from the
// stream's by a field of ours, which the decoder does not read.
GstPadProbeReturn ReopenAtKeyframe(GstPad* pad, GstPadProbeInfo* info, gpointer data) {
    auto& reopen = *static_cast<Reopen*>(data);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!reopen.started) {
        reopen.started = true;
        return GST_PAD_PROBE_OK;
    }
    if (GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT)) {
        return GST_PAD_PROBE_OK;
    }
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr) {
        return GST_PAD_PROBE_REMOVE; // nothing opened the decoder: it opens with what is set
    }
    if (GstElement* decoder = gst_pad_get_parent_element(pad)) {
        g_object_set(decoder, "max-threads", int(reopen.playThreads), nullptr);
        gst_object_unref(decoder);
    }
    caps = gst_caps_make_writable(caps);
    gst_caps_set_simple(caps, "reelvane-decoder-threads", G_TYPE_INT, int(reopen.playThreads),
                        nullptr);
    // Refused when the decoder is flushing or stopping (the keyframe is refused too): the next
    // keyframe tries again.
    const bool reopened = gst_pad_send_event(pad, gst_event_new_caps(caps));
    gst_caps_unref(caps);
    return reopened ? GST_PAD_PROBE_REMOVE : GST_PAD_PROBE_OK;
}

void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer data) {
    // libav's decoders take their thread count from "max-threads" (0: one per core).
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
    if (property == nullptr || property->value_type != G_TYPE_INT) {
        return;
    }
    const DecoderThreadCounts threads = Unpacked(data);
    if (threads.open == threads.play || !HoldsPicturesBack(element)) {
        g_object_set(element, "max-threads", int(threads.play), nullptr);
        return;
    }
    g_object_set(element, "max-threads", int(threads.open), nullptr);
    GstPad* sink = gst_element_get_static_pad(element, "sink");
    if (sink != nullptr) {
        gst_pad_add_probe(sink, GST_PAD_PROBE_TYPE_BUFFER, &ReopenAtKeyframe,
                          new Reopen{threads.play},
                          [](gpointer reopen) { delete static_cast<Reopen*>(reopen); });
        gst_object_unref(sink);
    }
}

} // namespace

unsigned DecoderThreads() {
    // The cores this process may run on (taskset, a container's share), not all the machine has.
    cpu_set_t allowed;
    const unsigned cores = sched_getaffinity(0, sizeof allowed, &allowed) == 0
                               ? unsigned(CPU_COUNT(&allowed))
                               : std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, kMostThreads);
}

unsigned DecoderThreads(const StreamHeaders& headers) {
    constexpr double kOneThreadPixelsPerSecond = 1280.0 * 720.0 * 30.0;
    double pixelsPerSecond = 0;
    for (const PictureHeader& picture : headers.pictures) {
        // The AVI header's rate, else the QuickTime track's frames over its length.
        const double rate = picture.frameRateNum > 0 && picture.frameRateDen > 0
                                ? double(picture.frameRateNum) / picture.frameRateDen
                            : picture.frameCount > 0 && picture.durationNs > 0
                                ? double(picture.frameCount) * 1e9 / double(picture.durationNs)
                                : 0.0;
        if (picture.width <= 0 || picture.height <= 0 || rate <= 0) {
            return DecoderThreads();
        }
        pixelsPerSecond =
            std::max(pixelsPerSecond, double(picture.width) * double(picture.height) * rate);
    }
    if (pixelsPerSecond <= 0) {
        return DecoderThreads();
    }
    const double needed = std::ceil(pixelsPerSecond / kOneThreadPixelsPerSecond - 1e-9);
    return std::clamp(unsigned(std::max(needed, 1.0)), 1u, DecoderThreads());
}

DecoderThreadCounts DecoderThreadsFor(const StreamHeaders& headers) {
    const unsigned play = DecoderThreads(headers);
    const bool big = std::any_of(
        headers.pictures.begin(), headers.pictures.end(), [](const PictureHeader& picture) {
            return double(picture.width) * double(picture.height) >= kOpenFasterPixels;
        });
    return {big ? std::max(play, DecoderThreads()) : play, play};
}

void LimitDecoderThreads(GstElement* decodebin, DecoderThreadCounts threads) {
    // On the streaming thread whose stream made decodebin plug the element (typefind's, a
    // demuxer's or a queue's).
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&OnElementAdded),
                     GUINT_TO_POINTER(Packed(threads)));
}

} // namespace reelvane::gst
