// The engine's streams: which decoded stream goes where (the picture to the appsink, sound
// to the audio output, the rest to sinks that only keep the pipeline moving). What the
// demuxers find and what nothing decodes is in EngineStreamChecks.cpp.
#include "platform/gst/EngineImpl.h"
#include "platform/gst/FactoryChoices.h"
#include "platform/gst/StreamChain.h"

#include <gst/audio/streamvolume.h>

#include <algorithm>

namespace reelvane::gst {

namespace {

// Sets `volume` to the level, on the perceptual scale. With the engine's soundMutex held.
void ApplyLevel(GstElement* volume, double perceptual, bool muted) {
    gst_stream_volume_set_volume(GST_STREAM_VOLUME(volume), GST_STREAM_VOLUME_FORMAT_CUBIC,
                                 std::clamp(perceptual, 0.0, 1.0));
    g_object_set(volume, "mute", muted ? TRUE : FALSE, nullptr);
}

void AddIgnoringChain(GstElement* pipeline, GstPad* pad) {
    IgnoringChain().Join(pipeline, pad);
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

void Engine::SetSoundLevel(double perceptual, bool muted) {
    std::lock_guard lock(impl_->soundMutex);
    impl_->soundLevel = perceptual;
    impl_->soundMuted = muted;
    // The volume element takes a new level for the next buffer it passes: the sound goes on.
    for (GstElement* volume : impl_->soundVolumes) {
        ApplyLevel(volume, perceptual, muted);
    }
}

GstElement* Engine::Impl::MakeVolume() {
    GstElement* volume = gst_element_factory_make("volume", nullptr);
    if (volume != nullptr) {
        std::lock_guard lock(soundMutex);
        ApplyLevel(volume, soundLevel, soundMuted);
        soundVolumes.push_back(GST_ELEMENT(gst_object_ref(volume)));
    }
    return volume;
}

void Engine::Impl::MakeSoundChainAhead() {
    GstElementFactory* decoder = nullptr;
    if (headers.declaresAac) {
        GstCaps* aac = DescribedAacCaps();
        decoder = DescribedAacDecoder(aac);
        gst_caps_unref(aac);
    }
    std::lock_guard lock(soundChainMutex);
    if (!soundChainTaken && soundChainAhead.Empty()) {
        soundChainAhead = SoundChain(decoder, MakeVolume(), teardownMark);
        soundChainDecoder = decoder;
    }
}

void Engine::Impl::DropSoundChainAhead() {
    std::lock_guard lock(soundChainMutex);
    soundChainTaken = true;
    soundChainAhead = StreamChain();
}

void Engine::Impl::LinkSound(GstPad* pad) {
    // On the streaming thread that drives the sound decoder (a queue of decodebin's), or the
    // one that hands over the sound still coded.
    GstCaps* caps = PadCaps(pad);
    // AAC that decodebin left coded (FactoryChoices.h) is decoded first.
    GstElementFactory* decoder = DescribedAacDecoder(caps);
    gst_caps_unref(caps);
    StreamChain chain;
    {
        // The worker may be making it right now: it is soon done, and sooner than a new one.
        std::lock_guard lock(soundChainMutex);
        if (!soundChainTaken) {
            soundChainTaken = true;
            if (soundChainDecoder == decoder) {
                chain = std::move(soundChainAhead);
            }
            soundChainAhead = StreamChain();
        }
    }
    if (chain.Empty()) {
        chain = SoundChain(decoder, MakeVolume(), teardownMark);
    }
    // The decoded sound, as decodebin would hand it over.
    GstPad* decoded = decoder != nullptr && !chain.Empty()
                          ? gst_element_get_static_pad(chain.First(), "src")
                          : GST_PAD(gst_object_ref(pad));
    WatchOutput(decoded, &soundOutput);
    CountSoundPassing(decoded);
    gst_object_unref(decoded);
    if (decoder != nullptr && !chain.Empty()) {
        // The chain joins the pipeline now, so that its preroll waits for the sound; the
        // decoder is tried and fed on the sound's own thread, as its first data comes, while
        // the picture goes on.
        auto* coded = new CodedSound{this, chain.JoinUnfed(pipeline)};
        gst_pad_add_probe(pad,
                          GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER |
                                          GST_PAD_PROBE_TYPE_BUFFER_LIST |
                                          GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                          &Impl::OnCodedSoundData, coded, [](gpointer data) {
                              auto* coded = static_cast<CodedSound*>(data);
                              for (GstElement* element : coded->elements) {
                                  gst_object_unref(element);
                              }
                              delete coded;
                          });
    } else if (chain.Join(pipeline, pad)) {
        ++soundStreams;
    }
}

GstPadProbeReturn Engine::Impl::OnCodedSoundData(GstPad* pad, GstPadProbeInfo*, gpointer data) {
    auto* coded = static_cast<CodedSound*>(data);
    Impl* impl = coded->impl;
    if (FeedWhenItTakes(pad, coded->elements.front())) {
        // Counted before the output can preroll, so before the file is prepared.
        std::lock_guard lock(impl->elementsMutex);
        ++impl->soundStreams;
        return GST_PAD_PROBE_REMOVE;
    }
    // Codec data the decoder cannot read: the file plays without its sound, and says why, as
    // when decodebin finds no decoder that takes the stream. The output leaves the pipeline,
    // whose preroll then waits for it no longer.
    GstCaps* refused = PadCaps(pad);
    OnUnknownType(nullptr, pad, refused, impl);
    gst_caps_unref(refused);
    Withdraw(impl->pipeline, coded->elements);
    AddIgnoringChain(impl->pipeline, pad);
    return GST_PAD_PROBE_REMOVE;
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
    // The streaming thread that met the stream (a demuxer's).
    LeaveDescribedAacCoded(decodebin);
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
