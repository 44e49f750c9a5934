// What the engine learns of a file's streams while it is prepared: the streams the demuxers
// find (and a fix to AVI pictures on their way out of the demuxer), those nothing decodes,
// and the checks made once the file is prepared.
#include "platform/gst/EngineImpl.h"

#include <gst/pbutils/pbutils.h>

#include <cstring>

namespace reelvane::gst {

namespace {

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

void Engine::Impl::OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer self) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass = factory != nullptr
                            ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS)
                            : nullptr;
    if (klass != nullptr && std::strstr(klass, "Demuxer") != nullptr) {
        // On the demuxer's streaming thread.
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
        // On the demuxer's streaming thread.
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
    // A picture the file's header announces but the reader could not take up.
    if (!shown && aviHeader.declaresPicture) {
        throw RefusedStreams("The file's header announces a video stream that the media engine "
                             "cannot read: the header is damaged");
    }
    if (shown && pictureWithoutPalette) {
        throw RefusedStreams("The video stream is uncompressed 8-bit colour, whose palette the "
                             "media engine does not read from AVI files");
    }
    if (shown && pictures == 0 && (!info.hasVideo || pictureEnded)) {
        throw RefusedStreams(
            "The video stream holds no picture that can be decoded: the file may be damaged");
    }
    info.headerMended = aviHeader.mended;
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
