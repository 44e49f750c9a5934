// The engine's streams: which decoded stream goes where (the picture to the appsink, sound
// to the audio output, the rest to sinks that only keep the pipeline moving). What the
// demuxers find and what nothing decodes is in EngineStreamChecks.cpp.
#include "platform/gst/AudioOutput.h"
#include "platform/gst/EngineImpl.h"
#include "platform/gst/SoundCount.h"
#include "platform/gst/Teardown.h"

#include <functional>
#include <initializer_list>

namespace reelvane::gst {

namespace {

std::atomic<bool> countingSound{false};
std::atomic<std::uint64_t> soundBuffers{0};
std::atomic<std::int64_t> soundEndNs{0};

GstPadProbeReturn CountSound(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    ++soundBuffers;
    if (GST_BUFFER_PTS_IS_VALID(buffer)) {
        const std::int64_t end =
            std::int64_t(GST_BUFFER_PTS(buffer)) +
            (GST_BUFFER_DURATION_IS_VALID(buffer) ? std::int64_t(GST_BUFFER_DURATION(buffer)) : 0);
        std::int64_t seen = soundEndNs.load();
        while (end > seen && !soundEndNs.compare_exchange_weak(seen, end)) {
        }
    }
    return GST_PAD_PROBE_OK;
}

// Adds `chain` (new elements) to the pipeline as a chain fed by `pad`, sinks first into their
// running state.
void LinkChain(GstElement* pipeline, GstPad* pad, const std::vector<GstElement*>& chain) {
    for (std::size_t i = 0; i < chain.size(); ++i) {
        gst_bin_add(GST_BIN(pipeline), chain[i]);
        if (i > 0) {
            gst_element_link(chain[i - 1], chain[i]);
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

// Sound to the audio output through conversion to a format and rate it takes. The output
// opens its device once the pipelines closed before `teardownMark` have let go of theirs.
void AddOutputChain(GstElement* pipeline, GstPad* pad, std::uint64_t teardownMark) {
    WaitForTeardownsBefore(teardownMark);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* output = MakeAudioOutput();
    if (convert == nullptr || resample == nullptr || output == nullptr) {
        for (GstElement* made : {convert, resample, output}) {
            if (made != nullptr) {
                gst_element_set_state(made, GST_STATE_NULL);
                gst_object_unref(made);
            }
        }
        return; // the stream stays unlinked; the demuxer reports it
    }
    LinkChain(pipeline, pad, {convert, resample, output});
}

// The sound output, with a watch on the sound flowing into it.
void AddSoundChain(GstElement* pipeline, GstPad* pad, OutputWatch* watch,
                   std::uint64_t teardownMark) {
    // On the streaming thread that drives the sound decoder (a queue of decodebin's).
    WatchOutput(pad, watch);
    if (!countingSound) {
        AddOutputChain(pipeline, pad, teardownMark);
        return;
    }
    AddChain(pipeline, pad, {"audioconvert", "audioresample", "fakesink"}, [](GstElement* sink) {
        g_object_set(sink, "sync", TRUE, nullptr);
        GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
        // On the same streaming thread as the sound it counts.
        gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &CountSound, nullptr, nullptr);
        gst_object_unref(sinkPad);
    });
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

GstCaps* PadCaps(GstPad* pad) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    return caps != nullptr ? caps : gst_pad_query_caps(pad, nullptr);
}

bool IsPicture(const gchar* media) {
    return g_str_has_prefix(media, "video/") || g_str_has_prefix(media, "image/");
}

void CountSoundInsteadOfPlaying() {
    countingSound = true;
}

SoundCount CountedSound() {
    return SoundCount{soundBuffers.load(), soundEndNs.load()};
}

void ResetSoundCount() {
    soundBuffers = 0;
    soundEndNs = 0;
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
    } else if (picture && impl->appsink == nullptr) {
        impl->LinkPicture(pad);
    } else if (sound) {
        AddSoundChain(impl->pipeline, pad, &impl->soundOutput, impl->teardownMark);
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
    // The picture shown is the one that moves most, the first of equals: a still image or a
    // poster track before the movie (common in early QuickTime files) must not take its place.
    GstPad* shown = nullptr;
    double shownRate = -1.0;
    for (GstPad* pad : offered) {
        if (const double rate = FrameRate(pad); rate > shownRate) {
            shown = pad;
            shownRate = rate;
        }
    }
    for (GstPad* pad : offered) {
        if (pad == shown && impl->appsink == nullptr) {
            impl->LinkPicture(pad);
        } else {
            AddIgnoringChain(impl->pipeline, pad);
        }
        gst_object_unref(pad);
    }
}

void Engine::Impl::LinkPicture(GstPad* pad) {
    gst_bin_add_many(GST_BIN(pipeline), videoConvert, videoSink, nullptr);
    // videoconvert puts out every raw format, BGRx among them: the link needs no caps query
    // (which costs more than the rest of the branch together).
    gst_element_link_pads_full(videoConvert, "src", videoSink, "sink", GST_PAD_LINK_CHECK_NOTHING);
    gst_element_sync_state_with_parent(videoSink);
    gst_element_sync_state_with_parent(videoConvert);
    GstPad* convertPad = gst_element_get_static_pad(videoConvert, "sink");
    gst_pad_link(pad, convertPad);
    gst_object_unref(convertPad);
    appsink = videoSink;
}

} // namespace reelvane::gst
