// The engine's streams: which decoded stream goes where (the picture to the appsink, sound
// to the audio output, the rest to sinks that only keep the pipeline moving), what could not
// be decoded, and the checks made once the file is prepared.
#include "platform/gst/AudioOutput.h"
#include "platform/gst/EngineImpl.h"
#include "platform/gst/SoundCount.h"
#include "platform/gst/Teardown.h"

#include <gst/pbutils/pbutils.h>

#include <cstring>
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

GstPadProbeReturn CountFlowingSound(GstPad*, GstPadProbeInfo*, gpointer counter) {
    ++*static_cast<std::atomic<std::uint64_t>*>(counter);
    return GST_PAD_PROBE_OK;
}

// The sound output, with a count of the buffers flowing into it.
void AddSoundChain(GstElement* pipeline, GstPad* pad, std::atomic<std::uint64_t>* flowing,
                   std::uint64_t teardownMark) {
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &CountFlowingSound, flowing, nullptr);
    if (!countingSound) {
        AddOutputChain(pipeline, pad, teardownMark);
        return;
    }
    AddChain(pipeline, pad, {"audioconvert", "audioresample", "fakesink"}, [](GstElement* sink) {
        g_object_set(sink, "sync", TRUE, nullptr);
        GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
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

GstCaps* PadCaps(GstPad* pad) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    return caps != nullptr ? caps : gst_pad_query_caps(pad, nullptr);
}

bool IsPicture(const gchar* media) {
    return g_str_has_prefix(media, "video/") || g_str_has_prefix(media, "image/");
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

bool IsDemuxer(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass = factory != nullptr
                            ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS)
                            : nullptr;
    return klass != nullptr && std::strstr(klass, "Demuxer") != nullptr;
}

bool IsFactory(GstElement* element, const char* name) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory != nullptr &&
           g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), name) == 0;
}

// Codecs whose frames may come out of the decoder in another order than they are stored:
// MPEG-4 part 2 (DivX, Xvid) and H.264 with B-frames, and what the stream namer makes HEVC.
bool MayReorderFrames(const GstStructure* stream) {
    for (const char* name :
         {"video/mpeg", "video/x-divx", "video/x-xvid", "video/x-h264", "video/x-avi-unknown"}) {
        if (gst_structure_has_name(stream, name)) {
            return true;
        }
    }
    return false;
}

// AVI stores each frame in decoding order with one time, its decoding time. The AVI demuxer
// also gives a key frame that time as its presentation time, which is wrong once B-frames
// are stored before it: the decoder then shows one frame twice and skips the next. Without
// it the decoder counts every picture on from the last, in the order it shows them.
GstPadProbeReturn ForgetKeyFrameTime(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (!GST_BUFFER_FLAG_IS_SET(buffer, GST_BUFFER_FLAG_DELTA_UNIT) &&
        GST_BUFFER_PTS_IS_VALID(buffer) && GST_BUFFER_DTS_IS_VALID(buffer)) {
        buffer = gst_buffer_make_writable(buffer);
        GST_BUFFER_PTS(buffer) = GST_CLOCK_TIME_NONE;
        GST_PAD_PROBE_INFO_DATA(info) = buffer;
    }
    return GST_PAD_PROBE_OK;
}

// The sink pad inside `pad`'s element that feeds it (a new reference), or nullptr.
GstPad* FeedingPad(GstPad* pad) {
    GstPad* feeding = nullptr;
    GstIterator* links = gst_pad_iterate_internal_links(pad);
    if (links != nullptr) {
        GValue item = G_VALUE_INIT;
        if (gst_iterator_next(links, &item) == GST_ITERATOR_OK) {
            feeding = GST_PAD(g_value_dup_object(&item));
            g_value_unset(&item);
        }
        gst_iterator_free(links);
    }
    return feeding;
}

QString FourccInWords(int value) {
    const auto code = std::uint32_t(value);
    if (code == 0) {
        // BI_RGB: the AVI demuxer reads 8, 24 and 32 bits per pixel, not other depths.
        return QStringLiteral("uncompressed RGB of a depth the engine does not read");
    }
    QString text;
    for (int shift = 0; shift < 32; shift += 8) {
        const char c = char((code >> shift) & 0xFF);
        if (!g_ascii_isprint(c)) {
            return QStringLiteral("fourcc 0x%1").arg(code, 8, 16, QLatin1Char('0'));
        }
        text += QLatin1Char(c);
    }
    return QStringLiteral("fourcc '%1'").arg(text);
}

// The codec of a stream nothing decodes, as far as its caps tell it.
QString CodecInWords(const GstCaps* caps) {
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    const char* name = gst_structure_get_name(structure);
    int value = 0;
    if (gst_structure_get_int(structure, "fourcc", &value)) {
        return FourccInWords(value);
    }
    if (gst_structure_get_int(structure, "codec_id", &value)) {
        return QStringLiteral("WAVE format 0x%1").arg(value, 4, 16, QLatin1Char('0'));
    }
    if (const char* tag = std::strstr(name, "/x-gst-fourcc-")) {
        return QStringLiteral("QuickTime type '%1'").arg(QString::fromUtf8(tag + 14));
    }
    gchar* description = gst_pb_utils_get_codec_description(caps);
    QString text = QString::fromUtf8(description != nullptr ? description : name);
    g_free(description);
    return text;
}

} // namespace

GstPad* DemuxerPadFeeding(GstPad* sinkPad) {
    GstPad* pad = gst_pad_get_peer(sinkPad);
    for (int step = 0; pad != nullptr && step < 32; ++step) {
        if (GST_IS_GHOST_PAD(pad)) {
            // A bin's pad: go on at the element pad behind it.
            GstPad* target = gst_ghost_pad_get_target(GST_GHOST_PAD(pad));
            gst_object_unref(pad);
            pad = target;
            continue;
        }
        GstElement* element = gst_pad_get_parent_element(pad);
        if (element == nullptr) {
            break;
        }
        const bool demuxer = IsDemuxer(element);
        gst_object_unref(element);
        if (demuxer) {
            return pad;
        }
        GstPad* feeding = FeedingPad(pad);
        gst_object_unref(pad);
        pad = feeding != nullptr ? gst_pad_get_peer(feeding) : nullptr;
        if (feeding != nullptr) {
            gst_object_unref(feeding);
        }
    }
    if (pad != nullptr) {
        gst_object_unref(pad);
    }
    return nullptr;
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
    g_signal_connect(decodebin, "pad-added", G_CALLBACK(&Impl::OnPadAdded), this);
    g_signal_connect(decodebin, "no-more-pads", G_CALLBACK(&Impl::OnNoMorePads), this);
    g_signal_connect(decodebin, "unknown-type", G_CALLBACK(&Impl::OnUnknownType), this);
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&Impl::OnElementAdded), this);
}

void Engine::Impl::OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer self) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass = factory != nullptr
                            ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS)
                            : nullptr;
    if (klass != nullptr && std::strstr(klass, "Demuxer") != nullptr) {
        g_signal_connect(element, "pad-added", G_CALLBACK(&Impl::OnDemuxedPad), self);
    }
}

void Engine::Impl::OnDemuxedPad(GstElement* demuxer, GstPad* pad, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GstCaps* caps = PadCaps(pad);
    const GstStructure* stream =
        gst_caps_is_empty(caps) ? nullptr : gst_caps_get_structure(caps, 0);
    const bool picture = stream != nullptr && IsPicture(gst_structure_get_name(stream));
    const bool avi = IsFactory(demuxer, "avidemux");
    if (picture && avi && MayReorderFrames(stream)) {
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &ForgetKeyFrameTime, nullptr, nullptr);
    }
    // An uncompressed 8-bit AVI picture comes out without its palette: black or garbled.
    const bool paletteLost = picture && avi && gst_structure_has_name(stream, "video/x-raw") &&
                             g_strcmp0(gst_structure_get_string(stream, "format"), "RGB8P") == 0;
    gst_caps_unref(caps);
    if (picture) {
        std::lock_guard lock(impl->streamsMutex);
        ++impl->demuxedPictures;
        impl->pictureWithoutPalette = impl->pictureWithoutPalette || paletteLost;
    }
}

void Engine::Impl::OnUnknownType(GstElement*, GstPad*, GstCaps* caps, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    const gchar* media = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    UndecodedStream stream;
    stream.picture = IsPicture(media);
    stream.sound = g_str_has_prefix(media, "audio/");
    stream.codec = CodecInWords(caps);
    std::lock_guard lock(impl->streamsMutex);
    impl->undecoded.push_back(stream);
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
        AddSoundChain(impl->pipeline, pad, &impl->soundBuffers, impl->teardownMark);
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

void Engine::Impl::CheckStreams(MediaInfo& info) {
    bool shown = false;
    {
        std::lock_guard lock(elementsMutex);
        shown = appsink != nullptr;
    }
    std::lock_guard lock(streamsMutex);
    QString picture;
    QString sound;
    for (const UndecodedStream& stream : undecoded) {
        if (stream.picture && picture.isEmpty()) {
            picture = stream.codec;
        } else if (stream.sound && sound.isEmpty()) {
            sound = stream.codec;
        }
    }
    // A picture that cannot be shown is a failed open, never a play without a picture.
    if (!shown && !picture.isEmpty()) {
        throw RefusedStreams("No installed decoder can read the video stream (" +
                             picture.toStdString() + ")");
    }
    if (!shown && demuxedPictures > 0) {
        throw RefusedStreams("The video stream could not be decoded");
    }
    if (shown && pictureWithoutPalette) {
        throw RefusedStreams("The video stream is uncompressed 8-bit colour, whose palette the "
                             "media engine does not read from AVI files");
    }
    if (shown && pictures == 0 && (!info.hasVideo || pictureEnded)) {
        throw RefusedStreams(
            "The video stream holds no picture that can be decoded: the file may be damaged");
    }
    if (!sound.isEmpty()) {
        info.soundProblem =
            QStringLiteral("No installed decoder can read the sound stream (%1)").arg(sound);
    }
}

QString Engine::Impl::FailureText(const QString& engineText) {
    std::lock_guard lock(streamsMutex);
    for (const UndecodedStream& stream : undecoded) {
        if (stream.picture || (stream.sound && demuxedPictures == 0)) {
            return QStringLiteral("No installed decoder can read the %1 stream (%2). The media "
                                  "engine says: %3")
                .arg(stream.picture ? QStringLiteral("video") : QStringLiteral("sound"),
                     stream.codec, engineText);
        }
    }
    return engineText;
}

} // namespace reelvane::gst
