#include "platform/gst/DecoderThreads.h"

#include <algorithm>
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

void LimitDecoderThreads(GstElement* decodebin, unsigned threads) {
    // On the streaming thread whose stream made decodebin plug the element (typefind's, a
    // demuxer's or a queue's).
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&OnElementAdded),
                     GUINT_TO_POINTER(threads));
}

} // namespace reelvane::gst
