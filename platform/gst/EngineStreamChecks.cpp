// What the engine learns of a file's streams while it is prepared: the streams the demuxers
// find, those nothing decodes, and the checks made once the file is prepared. (What is mended
// in the demuxers' streams, every pipeline that shows pictures mends: FileDecoding.cpp.)
#include "platform/gst/EngineImpl.h"

#include "platform/NotAVideo.h"
#include "platform/RawPictures.h"
#include "platform/gst/StreamNames.h"

#include <gst/pbutils/pbutils.h>
#include <gst/tag/tag.h>

#include <cstring>

namespace reelvane::gst {

namespace {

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
        if (GST_IS_PROXY_PAD(pad)) {
            // The inside of a bin's sink pad: go on at what feeds the bin.
            GstPad* ghost = GST_PAD(gst_proxy_pad_get_internal(GST_PROXY_PAD(pad)));
            gst_object_unref(pad);
            pad = ghost != nullptr ? gst_pad_get_peer(ghost) : nullptr;
            if (ghost != nullptr) {
                gst_object_unref(ghost);
            }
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
    if (IsDemuxer(element)) {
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
    const bool avi = IsAviDemuxer(demuxer);
    const PictureHeader* header = impl->headers.Picture(StreamNumber(impl->headers, pad));
    // An uncompressed 8-bit AVI picture comes out without its palette: black or garbled,
    // unless the namer gives it the palette of the file's own header (StreamNames.h).
    const bool paletteLost = picture && avi && gst_structure_has_name(stream, "video/x-raw") &&
                             g_strcmp0(gst_structure_get_string(stream, "format"), "RGB8P") == 0 &&
                             (header == nullptr || !IsRawPicture(*header));
    gst_caps_unref(caps);
    // On the demuxer's streaming thread.
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &Impl::OnDemuxedEvent, impl,
                      nullptr);
    if (picture) {
        std::lock_guard lock(impl->streamsMutex);
        ++impl->demuxedPictures;
        impl->pictureWithoutPalette = impl->pictureWithoutPalette || paletteLost;
    }
}

GstPadProbeReturn Engine::Impl::OnDemuxedEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_TAG) {
        return GST_PAD_PROBE_OK;
    }
    GstTagList* tags = nullptr;
    gst_event_parse_tag(event, &tags);
    GstSample* picture = nullptr;
    if (!gst_tag_list_get_sample(tags, GST_TAG_IMAGE, &picture)) {
        gst_tag_list_get_sample(tags, GST_TAG_PREVIEW_IMAGE, &picture);
    }
    if (picture != nullptr) {
        auto* impl = static_cast<Impl*>(self);
        std::lock_guard lock(impl->streamsMutex);
        if (impl->cover == nullptr) {
            impl->cover = picture;
            picture = nullptr;
        }
    }
    if (picture != nullptr) {
        gst_sample_unref(picture);
    }
    return GST_PAD_PROBE_OK;
}

void Engine::Impl::TakeCoverPicture(MediaInfo& info) {
    GstBuffer* bytes = nullptr;
    {
        std::lock_guard lock(streamsMutex);
        if (info.hasVideo || demuxedPictures > 0 || cover == nullptr) {
            return;
        }
        bytes = gst_buffer_ref(gst_sample_get_buffer(cover));
    }
    GstMapInfo map;
    if (bytes != nullptr && gst_buffer_map(bytes, &map, GST_MAP_READ)) {
        // A JPEG or PNG picture, as covers are; Qt reads both.
        coverPicture =
            QImage::fromData(map.data, int(map.size)).convertToFormat(QImage::Format_RGB32);
        gst_buffer_unmap(bytes, &map);
    }
    if (bytes != nullptr) {
        gst_buffer_unref(bytes);
    }
    if (!coverPicture.isNull()) {
        info.hasVideo = true;
        info.naturalSize = coverPicture.size();
        info.stillPicture = true;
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
    if (!shown && headers.declaresPicture) {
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
    info.headerMended = headers.mended;
    if (!sound.isEmpty()) {
        info.soundProblem =
            QStringLiteral("No installed decoder can read the sound stream (%1)").arg(sound);
    }
}

QString Engine::Impl::FailureText(const QString& engineText) {
    // A text file, playlist or web page named like a video: say what it is, and keep the
    // engine's own words (not its guess at the cause) for the detail.
    if (const QString what = NotAVideoText(WhatTheFileIs(fileStart)); !what.isEmpty()) {
        const QString says = QStringLiteral(" The media engine says: ");
        const qsizetype at = engineText.indexOf(says);
        return what + says + (at >= 0 ? engineText.mid(at + says.size()) : engineText);
    }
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
