#include "platform/gst/FileDecoding.h"

#include "platform/FileNames.h"
#include "platform/RawPictures.h"
#include "platform/gst/DecoderThreads.h"
#include "platform/gst/Elements.h"
#include "platform/gst/FactoryChoices.h"
#include "platform/gst/LocalOnly.h"
#include "platform/gst/StreamNames.h"
#include "platform/gst/WholePictures.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace reelvane::gst {

namespace {

// A buffer probe on filesrc's source pad, on the thread that reads the file (typefind's
// streaming task, then the demuxer's): puts the headers' corrections into what is read.
GstPadProbeReturn PatchWhatIsRead(GstPad*, GstPadProbeInfo* info, gpointer data) {
    const auto& patches = static_cast<const StreamHeaders*>(data)->patches;
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (buffer == nullptr || !GST_BUFFER_OFFSET_IS_VALID(buffer)) {
        return GST_PAD_PROBE_OK;
    }
    const auto offset = std::int64_t(GST_BUFFER_OFFSET(buffer));
    const auto size = std::int64_t(gst_buffer_get_size(buffer));
    const bool touched = std::any_of(patches.begin(), patches.end(), [&](const BytePatch& patch) {
        return patch.offset < offset + size && patch.offset + patch.bytes.size() > offset;
    });
    if (!touched) {
        return GST_PAD_PROBE_OK;
    }
    buffer = gst_buffer_make_writable(buffer);
    GstMapInfo map;
    if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
        ApplyPatches(patches, offset, reinterpret_cast<char*>(map.data), std::int64_t(map.size));
        gst_buffer_unmap(buffer, &map);
    }
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    return GST_PAD_PROBE_OK;
}

// Codecs whose frames may come out of the decoder in another order than they are stored:
// MPEG-4 part 2 (DivX, Xvid), H.264 and HEVC with B-frames. Told by the caps the stream namer
// gives the stream, when it names it.
bool MayReorderFrames(const GstStructure* stream) {
    for (const char* name :
         {"video/mpeg", "video/x-divx", "video/x-xvid", "video/x-h264", "video/x-h265"}) {
        if (gst_structure_has_name(stream, name)) {
            return true;
        }
    }
    return false;
}

// AVI stores each frame in decoding order with one time, its decoding time. The AVI demuxer
// also gives a key frame that time as its presentation time, which is wrong once B-frames
// are stored before it: the decoder then shows one frame twice and skips the next. Without
// it the decoder counts every picture on from the last, in the order it shows them. A buffer
// probe on the demuxer's source pad, on the demuxer's streaming thread.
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

// A demuxer's pad-added, on the demuxer's streaming thread.
void OnDemuxedPad(GstElement* demuxer, GstPad* pad, gpointer data) {
    if (!IsAviDemuxer(demuxer)) {
        return;
    }
    const auto& headers = *static_cast<const StreamHeaders*>(data);
    GstCaps* caps = PadCaps(pad);
    const GstStructure* stream =
        gst_caps_is_empty(caps) ? nullptr : gst_caps_get_structure(caps, 0);
    if (stream != nullptr && IsPicture(gst_structure_get_name(stream))) {
        GstStructure* named =
            NamedStream(stream, StreamFacts{headers.Picture(StreamNumber(headers, pad)), nullptr});
        if (MayReorderFrames(named != nullptr ? named : stream)) {
            gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &ForgetKeyFrameTime, nullptr,
                              nullptr);
        }
        if (named != nullptr) {
            gst_structure_free(named);
        }
    }
    gst_caps_unref(caps);
}

// decodebin's deep-element-added, on the streaming thread whose stream made decodebin plug
// the element.
void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer headers) {
    if (IsDemuxer(element)) {
        g_signal_connect(element, "pad-added", G_CALLBACK(&OnDemuxedPad), headers);
    }
}

// Event probe on the upright stage's sink pad, on the streaming thread that drives the picture
// decoder: a picture whose caps give its pixels no shape (the AVI demuxer says -1/1 for an RGB
// picture stored top row first) has square pixels, which whatever converts, turns or scales it
// needs to work out a size.
GstPadProbeReturn SquareUnknownPixels(GstPad*, GstPadProbeInfo* info, gpointer) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) != GST_EVENT_CAPS) {
        return GST_PAD_PROBE_OK;
    }
    GstCaps* caps = nullptr;
    gst_event_parse_caps(event, &caps);
    int parN = 1;
    int parD = 1;
    if (caps == nullptr || gst_caps_is_empty(caps) ||
        !gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "pixel-aspect-ratio", &parN,
                                    &parD) ||
        (parN > 0 && parD > 0)) {
        return GST_PAD_PROBE_OK;
    }
    GstCaps* square = gst_caps_copy(caps);
    gst_caps_set_simple(square, "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
    GstEvent* replaced = gst_event_new_caps(square);
    gst_event_set_seqnum(replaced, gst_event_get_seqnum(event));
    GST_PAD_PROBE_INFO_DATA(info) = replaced;
    gst_caps_unref(square);
    gst_event_unref(event);
    return GST_PAD_PROBE_OK;
}

// A namer to give the picture on `pad` its palette, or nullptr when it needs none.
GstElement* PaletteNamer(GstPad* pad, const StreamHeaders& headers) {
    // decodebin takes an uncompressed palette picture for a decoded one and hands it on as
    // the AVI demuxer gives it, without its palette: the namer gives it the file's own
    // (StreamNames.h). The caps name it without knowing it comes straight from the demuxer; the
    // header of the stream tells.
    GstCaps* caps = PadCaps(pad);
    const GstStructure* stream =
        gst_caps_is_empty(caps) ? nullptr : gst_caps_get_structure(caps, 0);
    const bool palette = stream != nullptr && gst_structure_has_name(stream, "video/x-raw") &&
                         g_strcmp0(gst_structure_get_string(stream, "format"), "RGB8P") == 0;
    gst_caps_unref(caps);
    const PictureHeader* header = headers.Picture(StreamNumber(headers, pad));
    if (!palette || header == nullptr || !IsRawPicture(*header) ||
        headers.container != StreamHeaders::Container::Avi) {
        return nullptr;
    }
    return gst_element_factory_make(StreamNamerName(), nullptr);
}

} // namespace

StreamHeaders ReadHeadersOf(const QString& path, QByteArray* start) {
    const int descriptor = ::open(PathToBytes(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return {};
    }
    QFile file;
    if (!file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return {};
    }
    if (start != nullptr) {
        *start = file.read(4096);
    }
    return ReadStreamHeaders(file);
}

FileDecoding AddFileDecoding(GstElement* pipeline, const QString& path,
                             const StreamHeaders& headers, DecoderThreadCounts decoderThreads) {
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decodebin = gst_element_factory_make("decodebin", nullptr);
    if (!AllMade({source, decodebin})) {
        return {};
    }
    // The file system's own bytes: a name that is not UTF-8 still names the file.
    g_object_set(source, "location", PathToBytes(path).constData(), nullptr);
    auto* facts = const_cast<StreamHeaders*>(&headers); // only ever read
    GuardDecodebin(decodebin);
    RememberFactoryChoices(decodebin);
    LeaveOutNeedlessParsers(decodebin);
    PreferStreamNamer(decodebin);
    AttachHeaders(decodebin, &headers);
    AttachHeaders(pipeline, &headers); // for a namer the picture's way plugs (LinkThroughUpright)
    LimitDecoderThreads(decodebin, decoderThreads);
    ShowWholePicturesOnly(decodebin);
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&OnElementAdded), facts);
    gst_bin_add_many(GST_BIN(pipeline), source, decodebin, nullptr);
    gst_element_link(source, decodebin);
    if (!headers.patches.empty()) {
        GstPad* sourcePad = gst_element_get_static_pad(source, "src");
        gst_pad_add_probe(sourcePad, GST_PAD_PROBE_TYPE_BUFFER, &PatchWhatIsRead, facts, nullptr);
        gst_object_unref(sourcePad);
    }
    return {source, decodebin};
}

void LinkThroughUpright(GstElement* pipeline, GstPad* pad, GstElement* upright, GstElement* next,
                        const StreamHeaders& headers) {
    gst_bin_add(GST_BIN(pipeline), upright);
    // The upright stage puts out raw pictures, which the chain after it takes all of: the link
    // needs no caps query (which costs more than the rest of the picture's way together).
    gst_element_link_pads_full(upright, "src", next, "sink", GST_PAD_LINK_CHECK_NOTHING);
    gst_element_sync_state_with_parent(upright);
    GstPad* into = gst_element_get_static_pad(upright, "sink");
    gst_pad_add_probe(into, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, &SquareUnknownPixels, nullptr,
                      nullptr);
    if (GstElement* namer = PaletteNamer(pad, headers)) {
        gst_bin_add(GST_BIN(pipeline), namer);
        gst_element_link_pads_full(namer, "src", upright, "sink", GST_PAD_LINK_CHECK_NOTHING);
        gst_element_sync_state_with_parent(namer);
        gst_object_unref(into);
        into = gst_element_get_static_pad(namer, "sink");
    }
    gst_pad_link(pad, into);
    gst_object_unref(into);
}

GstCaps* PadCaps(GstPad* pad) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    return caps != nullptr ? caps : gst_pad_query_caps(pad, nullptr);
}

bool IsPicture(const gchar* media) {
    return g_str_has_prefix(media, "video/") || g_str_has_prefix(media, "image/");
}

bool IsDemuxer(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    const char* klass = factory != nullptr
                            ? gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS)
                            : nullptr;
    return klass != nullptr && std::strstr(klass, "Demuxer") != nullptr;
}

bool IsAviDemuxer(GstElement* element) {
    GstElementFactory* factory = gst_element_get_factory(element);
    return factory != nullptr &&
           g_strcmp0(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "avidemux") == 0;
}

} // namespace reelvane::gst
