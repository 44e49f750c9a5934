#include "platform/gst/DecoderThreads.h"

#include <algorithm>
#include <sched.h>
#include <thread>

namespace reelvane::gst {

namespace {

constexpr unsigned kMostThreads = 6;

void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    // libav's decoders take their thread count from "max-threads" (0: one per core).
    GParamSpec* threads = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads");
    if (threads != nullptr && threads->value_type == G_TYPE_INT) {
        g_object_set(element, "max-threads", int(DecoderThreads()), nullptr);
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

void LimitDecoderThreads(GstElement* decodebin) {
    // On the streaming thread whose stream made decodebin plug the element (typefind's, a
    // demuxer's or a queue's).
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&OnElementAdded), nullptr);
}

} // namespace reelvane::gst
