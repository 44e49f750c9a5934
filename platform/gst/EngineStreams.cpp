// The engine's streams: which decoded stream goes where (the picture to the appsink, sound
// to the audio output, the rest to sinks that only keep the pipeline moving). What the
// demuxers find and what nothing decodes is in EngineStreamChecks.cpp.
#include "platform/gst/AudioOutput.h"
#include "platform/gst/EngineImpl.h"
#include "platform/gst/SoundCount.h"
#include "platform/gst/Teardown.h"

#include <gst/audio/streamvolume.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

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

// Sets `volume` to the level, on the perceptual scale. With the engine's soundMutex held.
void ApplyLevel(GstElement* volume, double perceptual, bool muted) {
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(volume), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                 std::clamp(perceptual, 0.0, 1.0));
    g_object_set(volume, "mute", muted ? TRUE : FALSE, nullptr);
}

// Adds `chain` (new elements) to the pipeline as a chain fed by `pad`, sinks first into their
// running state.
void LinkChain(GstElement* pipeline, GstPad* pad, const std::vector<GstElement*>& chain) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
        gst_bin_add(GST_BIN(pipeline), chain[i]);
        if (i > 0) {
            // Converters and sinks of raw streams, each taking what the one before puts out:
            // the link needs no caps query (the sound's cost a caps query each, while the
            // picture waits for decodebin's streams to be linked).
            gst_element_link_pads_full(chain[i - 1], "src", chain[i], "sink",
                                       GST_PAD_LINK_CHECK_NOTHING);
        }
    }
    for (auto element = chain.rbegin(); element != chain.rend(); ++element) {
        gst_element_sync_state_with_parent(*element);
    }
    GstPad* sinkPad = gst_element_get_static_pad(chain.front(), "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

// Adds `names` as a chain fed by `pad`, the last element set up by `configure`, sinks first
// into their running state.
void AddChain(GstElement* pipeline, GstPad* pad, std::initializer_list<const char*> names,
              const std::function<void(GstElement*)>& configure = {}) {
    std::vector<GstElement*> chain;
    for (const char* name : names) {
        GstElement* element = gst_element_factory_make(name, nullptr);
        if (element == nullptr) {
            for (GstElement* made : chain) {
                gst_object_unref(made);
            }
            return; // the stream stays unlinked; the demuxer reports it
        }
        chain.push_back(element);
    }
    if (configure) {
        configure(chain.back());
    }
    LinkChain(pipeline, pad, chain);
}

// Links `chain` fed by `pad` when every element of it was made; otherwise releases those that
// were and leaves the stream unlinked (the demuxer reports it). False in that case.
bool LinkMadeChain(GstElement* pipeline, GstPad* pad, const std::vector<GstElement*>& chain) {
    if (std::find(chain.begin(), chain.end(), nullptr) == chain.end()) {
        LinkChain(pipeline, pad, chain);
        return true;
    }
    for (GstElement* made : chain) {
        if (made != nullptr) {
            gst_element_set_state(made, GST_STATE_NULL);
            gst_object_unref(made);
        }
    }
    return false;
}

// Sound to the audio output through conversion to a format and rate it takes, with `volume`
// setting its level. The output opens its device once the pipelines closed before
// `teardownMark` have let go of theirs.
bool AddOutputChain(GstElement* pipeline, GstPad* pad, GstElement* volume,
                    std::uint64_t teardownMark) {
    WaitForTeardownsBefore(teardownMark);
    return LinkMadeChain(pipeline, pad,
                         {gst_element_factory_make("audioconvert", nullptr), volume,
                          gst_element_factory_make("audioresample", nullptr), MakeAudioOutput()});
}

// The test seam's chain: the sound as 32-bit float samples, at its level, into a sink that
// keeps time as an output does and counts what reaches it.
bool AddCountingChain(GstElement* pipeline, GstPad* pad, GstElement* volume) {
    GstElement* format = gst_element_factory_make("capsfilter", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    if (format != nullptr && sink != nullptr) {
        GstCaps* floats = gst_caps_from_string("audio/x-raw,format=F32LE");
        g_object_set(format, "caps", floats, nullptr);
        gst_caps_unref(floats);
        g_object_set(sink, "sync", TRUE, nullptr);
        GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
        // On the same streaming thread as the sound it counts.
        gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &CountSound, nullptr, nullptr);
        gst_object_unref(sinkPad);
    }
    return LinkMadeChain(pipeline, pad,
                         {gst_element_factory_make("audioconvert", nullptr), format, volume,
                          gst_element_factory_make("audioresample", nullptr), sink});
}

GstPadProbeReturn CountFlowingSound(GstPad*, GstPadProbeInfo*, gpointer counter) {
    ++*static_cast<std::atomic<std::uint64_t>*>(counter);
    return GST_PAD_PROBE_OK;
}

// A stream nobody watches (a second picture, a still, subtitles, a time code) is taken as it
// comes: waiting on the clock for it would hold back the end of the play.
void AddIgnoringChain(GstElement* pipeline, GstPad* pad) {
    AddChain(pipeline, pad, {"fakesink"},
             [](GstElement* sink) { g_object_set(sink, "sync", FALSE, nullptr); });
}

// The picture's frame rate in frames per second; 0 for a still or an unknown rate.
double FrameRate(GstPad* pad) {
    GstCaps* caps = PadCaps(pad);
    int numerator = 0;
    int denominator = 1;
    const bool known = !gst_caps_is_empty(caps) &&
                       gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "framerate",
                                                  &numerator, &denominator) &&
                       numerator > 0 && denominator > 0;
    gst_caps_unref(caps);
    return known ? double(numerator) / denominator : 0.0;
}

} // namespace

GstPad* MostMovingPicture(const std::vector<GstPad*>& pictures) {
    GstPad* shown = nullptr;
    double shownRate = -1.0;
    for (GstPad* pad : pictures) {
        if (const double rate = FrameRate(pad); rate > shownRate) {
            shown = pad;
            shownRate = rate;
        }
    }
    return shown;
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

void Engine::SetSoundLevel(double perceptual, bool muted) {
    std::lock_guard lock(impl_->soundMutex);
    impl_->soundLevel = perceptual;
    impl_->soundMuted = muted;
    // The volume element takes a new level for the next buffer it passes: the sound goes on.
    for (GstElement* volume : impl_->soundVolumes) {
        ApplyLevel(volume, perceptual, muted);
    }
}

void Engine::Impl::LinkSound(GstPad* pad) {
    // On the streaming thread that drives the sound decoder (a queue of decodebin's).
    WatchOutput(pad, &soundOutput);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CountFlowingSound, &soundBuffers, nullptr);
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    if (volume != nullptr) {
        std::lock_guard lock(soundMutex);
        ApplyLevel(volume, soundLevel, soundMuted);
        soundVolumes.push_back(GST_ELEMENT(gst_object_ref(volume)));
    }
    const bool linked = countingSound ? AddCountingChain(pipeline, pad, volume)
                                      : AddOutputChain(pipeline, pad, volume, teardownMark);
    if (linked) {
        ++soundStreams;
    }
}

void Engine::Impl::WatchStreams(GstElement* decodebin) {
    // pad-added and no-more-pads: the streaming thread that completes decodebin's streams (a
    // queue's, or the demuxer's).
    g_signal_connect(decodebin, "pad-added", G_CALLBACK(&Impl::OnPadAdded), this);
    g_signal_connect(decodebin, "no-more-pads", G_CALLBACK(&Impl::OnNoMorePads), this);
    // The streaming thread that met the stream (typefind's or the demuxer's).
    g_signal_connect(decodebin, "unknown-type", G_CALLBACK(&Impl::OnUnknownType), this);
    // The streaming thread whose stream made decodebin plug the element (typefind's, a
    // demuxer's or a queue's).
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&Impl::OnElementAdded), this);
}

void Engine::Impl::OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GstCaps* caps = PadCaps(pad);
    const gchar* media = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const bool picture = IsPicture(media);
    const bool sound = g_str_has_prefix(media, "audio/");
    gst_caps_unref(caps);

    std::lock_guard lock(impl->elementsMutex);
    if (picture && !impl->allPadsOffered) {
        // decodebin holds its streams until every pad is offered (no-more-pads): the choice
        // of picture waits until then.
        impl->offeredPictures.push_back(GST_PAD(gst_object_ref(pad)));
    } else if (sound && !impl->allPadsOffered) {
        // Linked after the picture, whose first frame the open waits for: nothing flows
        // before no-more-pads anyway.
        impl->offeredSounds.push_back(GST_PAD(gst_object_ref(pad)));
    } else if (picture && impl->appsink == nullptr) {
        impl->LinkPicture(pad);
    } else if (sound) {
        impl->LinkSound(pad);
    } else {
        AddIgnoringChain(impl->pipeline, pad);
    }
}

void Engine::Impl::OnNoMorePads(GstElement*, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    std::lock_guard lock(impl->elementsMutex);
    impl->allPadsOffered = true;
    std::vector<GstPad*> offered;
    offered.swap(impl->offeredPictures);
    GstPad* shown = MostMovingPicture(offered);
    for (GstPad* pad : offered) {
        if (pad == shown && impl->appsink == nullptr) {
            impl->LinkPicture(pad);
        } else {
            AddIgnoringChain(impl->pipeline, pad);
        }
        gst_object_unref(pad);
    }
    offered.clear();
    offered.swap(impl->offeredSounds);
    for (GstPad* pad : offered) {
        impl->LinkSound(pad);
        gst_object_unref(pad);
    }
}

void Engine::Impl::LinkPicture(GstPad* pad) {
    gst_bin_add(GST_BIN(pipeline), videoSink);
    gst_element_sync_state_with_parent(videoSink);
    LinkThroughUpright(pipeline, pad, upright, videoSink, headers);
    appsink = videoSink;
}

} // namespace reelvane::gst
