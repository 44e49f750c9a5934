#include "platform/gst/StreamChain.h"

#include "platform/gst/AudioOutput.h"
#include "platform/gst/SoundCount.h"
#include "platform/gst/Teardown.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

namespace reelvane::gst {

namespace {

std::atomic<bool> countingSound{false};
std::atomic<std::uint64_t> soundBuffers{0};
std::atomic<std::int64_t> soundEndNs{0};
std::atomic<float> soundPeak{0};
std::atomic<std::int64_t> soundGapNs{0};

// The largest sample of a buffer of 32-bit float samples, as the counting chain delivers them.
float PeakOf(GstBuffer* buffer) {
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return 0;
    }
    float peak = 0;
    const auto* samples = reinterpret_cast<const float*>(map.data);
    for (std::size_t i = 0; i < map.size / sizeof(float); ++i) {
        peak = std::max(peak, std::fabs(samples[i]));
    }
    gst_buffer_unmap(buffer, &map);
    return peak;
}

// On the streaming thread that drives the sound decoder, one buffer after another.
GstPadProbeReturn CountSound(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    ++soundBuffers;
    soundPeak = PeakOf(buffer);
    if (GST_BUFFER_PTS_IS_VALID(buffer)) {
        const std::int64_t start = std::int64_t(GST_BUFFER_PTS(buffer));
        const std::int64_t end =
            start +
            (GST_BUFFER_DURATION_IS_VALID(buffer) ? std::int64_t(GST_BUFFER_DURATION(buffer)) : 0);
        const std::int64_t seen = soundEndNs.load();
        // A buffer starting later than the one before ended leaves a silence.
        if (seen > 0 && start - seen > soundGapNs.load()) {
            soundGapNs = start - seen;
        }
        if (end > seen) {
            soundEndNs = end;
        }
    }
    return GST_PAD_PROBE_OK;
}

GstPadProbeReturn CountFlowingSound(GstPad*, GstPadProbeInfo*, gpointer) {
    ++soundBuffers;
    return GST_PAD_PROBE_OK;
}

GstPad* PadOf(GstElement* element, const char* name) {
    return gst_element_get_static_pad(element, name);
}

// The test seam's sink: the sound as 32-bit float samples into a sink that keeps time as an
// output does and counts what reaches it. The format filter and the sink, or nullptr for both.
std::pair<GstElement*, GstElement*> CountingSink() {
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (format != nullptr && sink != nullptr) {
        GstCaps* floats = gst_caps_from_string("audio/x-raw,format=F32LE");
        g_object_set(format, "caps", floats, nullptr);
        gst_caps_unref(floats);
        g_object_set(sink, "sync", TRUE, nullptr);
        GstPad* sinkPad = PadOf(sink, "sink");
        // On the same streaming thread as the sound it counts.
        gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &CountSound, nullptr, nullptr);
        gst_object_unref(sinkPad);
    }
    return {format, sink};
}

} // namespace

StreamChain::StreamChain(const std::vector<GstElement*>& elements) {
    for (GstElement* element : elements) {
        if (element != nullptr) {
            elements_.push_back(GST_ELEMENT(gst_object_ref_sink(element)));
        }
    }
    if (elements_.size() != elements.size()) {
        Release();
    }
}

StreamChain::StreamChain(StreamChain&& other) noexcept
    : elements_(std::exchange(other.elements_, {})) {}

StreamChain& StreamChain::operator=(StreamChain&& other) noexcept {
    if (this != &other) {
        Release();
        elements_ = std::exchange(other.elements_, {});
    }
    return *this;
}

StreamChain::~StreamChain() {
    Release();
}

void StreamChain::Release() {
    for (GstElement* element : elements_) {
        // An output made ahead is open (ready): it lets go of its device first.
        gst_element_set_state(element, GST_STATE_NULL);
        gst_object_unref(element);
    }
    elements_.clear();
}

bool FeedWhenItTakes(GstPad* pad, GstElement* element) {
    struct Handing {
        GstPad* into;
        bool taken;
    } handing{PadOf(element, "sink"), true};
    gst_pad_sticky_events_foreach(
        pad,
        [](GstPad*, GstEvent** event, gpointer data) -> gboolean {
            auto* handing = static_cast<Handing*>(data);
            handing->taken = gst_pad_send_event(handing->into, gst_event_ref(*event));
            return handing->taken;
        },
        &handing);
    if (handing.taken) {
        gst_pad_link(pad, handing.into);
    }
    gst_object_unref(handing.into);
    return handing.taken;
}

void Withdraw(GstElement* pipeline, const std::vector<GstElement*>& elements) {
    for (GstElement* element : elements) {
        gst_element_set_state(element, GST_STATE_NULL);
        gst_bin_remove(GST_BIN(pipeline), element);
    }
}

std::vector<GstElement*> StreamChain::JoinUnfed(GstElement* pipeline) {
    std::vector<GstElement*> joined;
    for (GstElement* element : elements_) {
        joined.push_back(GST_ELEMENT(gst_object_ref(element)));
    }
    Join(pipeline, nullptr);
    return joined;
}

bool StreamChain::Join(GstElement* pipeline, GstPad* pad) {
    if (elements_.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // Linked once in the pipeline: a bin does not keep the links an element comes with.
        gst_bin_add(GST_BIN(pipeline), elements_[i]);
        if (i > 0) {
            // Converters and sinks of raw streams, each taking what the one before puts out:
            // the link needs no caps query (the sound's cost a caps query each, while the
            // picture waits for decodebin's streams to be linked).
            GstPad* from = PadOf(elements_[i - 1], "src");
            GstPad* to = PadOf(elements_[i], "sink");
            gst_pad_link_full(from, to, GST_PAD_LINK_CHECK_NOTHING);
            gst_object_unref(from);
            gst_object_unref(to);
        }
    }
    for (auto element = elements_.rbegin(); element != elements_.rend(); ++element) {
        gst_element_sync_state_with_parent(*element);
    }
    if (pad != nullptr) {
        GstPad* sinkPad = PadOf(elements_.front(), "sink");
        gst_pad_link(pad, sinkPad);
        gst_object_unref(sinkPad);
    }
    for (GstElement* element : elements_) {
        gst_object_unref(element); // the pipeline holds it now
    }
    elements_.clear();
    return true;
}

StreamChain SoundChain(GstElementFactory* decoder, GstElement* volume, std::uint64_t teardownMark) {
    std::vector<GstElement*> elements;
    if (decoder != nullptr) {
        elements.push_back(gst_element_factory_create(decoder, nullptr));
    }
    elements.push_back(gst_element_factory_make("audioconvert", nullptr));
    if (countingSound) {
        const auto [format, sink] = CountingSink();
        elements.insert(elements.end(),
                        {format, volume, gst_element_factory_make("audioresample", nullptr), sink});
    } else {
        WaitForTeardownsBefore(teardownMark);
        elements.insert(elements.end(), {volume, gst_element_factory_make("audioresample", nullptr),
                                         MakeAudioOutput()});
    }
    return StreamChain(elements);
}

void CountSoundPassing(GstPad* pad) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CountFlowingSound, nullptr, nullptr);
}

StreamChain IgnoringChain() {
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (sink != nullptr) {
        g_object_set(sink, "sync", FALSE, nullptr);
    }
    return StreamChain({sink});
}

void CountSoundInsteadOfPlaying() {
    countingSound = true;
}

SoundCount CountedSound() {
    return SoundCount{soundBuffers.load(), soundEndNs.load(), soundPeak.load(), soundGapNs.load()};
}

void ResetSoundCount() {
    soundBuffers = 0;
    soundEndNs = 0;
    soundPeak = 0;
    soundGapNs = 0;
}

} // namespace reelvane::gst
