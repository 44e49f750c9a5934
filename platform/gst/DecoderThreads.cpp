#include "platform/gst/DecoderThreads.h"

#include <algorithm>
#include <cmath>
#include <sched.h>
#include <thread>

namespace reelvane::gst {

namespace {

constexpr unsigned kMostThreads = 4;

void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer threads) {
    // libav's decoders take their thread count from "max-threads" (0: one per core).
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
    if (property != nullptr && property->value_type == G_TYPE_INT) {
        g_object_set(element, "max-threads", int(GPOINTER_TO_UINT(threads)), nullptr);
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

void LimitDecoderThreads(GstElement* decodebin, unsigned threads) {
    // On the streaming thread whose stream made decodebin plug the element (typefind's, a
    // demuxer's or a queue's).
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&OnElementAdded),
                     GUINT_TO_POINTER(threads));
}

} // namespace reelvane::gst
