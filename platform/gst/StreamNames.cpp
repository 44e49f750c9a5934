// Naming streams: a table of caps a demuxer gives and the caps their decoders know, and the
// names that come from the stream's own headers in the file. The element that applies them
// is in StreamNamer.cpp.
#include "platform/gst/StreamNames.h"

#include "platform/RawPictures.h"
#include "platform/gst/LibavDecoders.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace reelvane::gst {

namespace {

// Every named stream carries it, so that nothing names it again.
constexpr const char* kNamed = "reelvane-named";
// The engine's headers, on the decodebin they belong to.
constexpr const char* kHeadersKey = "reelvane-stream-headers";

struct Naming {
    const char* unnamed;      // the caps name the demuxer gives the stream
    const char* fourcc;       // the "fourcc" field it carries (AVI), or nullptr for any
    const char* fieldIs;      // names the stream only with this field so ("name=value"), or nullptr
    const char* absentField;  // names the stream only while this field is missing, or nullptr
    const char* presentField; // names the stream only while this field is there, or nullptr
    const char* named;        // the caps its decoder knows
};

// H.264 and HEVC in AVI: Annex B frames, one frame per chunk as AVI stores every picture. Their
// decoders want that said, which a parser would do; the parsers are not among our plugins.
constexpr const char* kH264InAvi =
    "video/x-h264, stream-format=(string)byte-stream, alignment=(string)au";
constexpr const char* kHevcInAvi =
    "video/x-h265, stream-format=(string)byte-stream, alignment=(string)au";

constexpr Naming kNamings[] = {
    // VP9 in AVI, as ffmpeg and others write it.
    {"video/x-avi-unknown", "VP90", nullptr, nullptr, nullptr, "video/x-vp9"},
    {"video/x-avi-unknown", "HEVC", nullptr, nullptr, nullptr, kHevcInAvi},
    {"video/x-avi-unknown", "H265", nullptr, nullptr, nullptr, kHevcInAvi},
    {"video/x-avi-unknown", "hevc", nullptr, nullptr, nullptr, kHevcInAvi},
    {"video/x-avi-unknown", "h265", nullptr, nullptr, nullptr, kHevcInAvi},
    {"video/x-avi-unknown", "X265", nullptr, nullptr, nullptr, kHevcInAvi},
    {"video/x-avi-unknown", "x265", nullptr, nullptr, nullptr, kHevcInAvi},
    // H.264 under the fourccs of cameras, capture cards and other encoders that the AVI
    // demuxer does not know (it knows H264, h264, X264, x264, avc1, AVC1 and VSSH).
    {"video/x-avi-unknown", "DAVC", nullptr, nullptr, nullptr, kH264InAvi},
    {"video/x-avi-unknown", "SMV2", nullptr, nullptr, nullptr, kH264InAvi},
    {"video/x-avi-unknown", "Q264", nullptr, nullptr, nullptr, kH264InAvi},
    {"video/x-avi-unknown", "V264", nullptr, nullptr, nullptr, kH264InAvi},
    {"video/x-avi-unknown", "GAVC", nullptr, nullptr, nullptr, kH264InAvi},
    {"video/x-avi-unknown", "UMSV", nullptr, nullptr, nullptr, kH264InAvi},
    {"video/x-avi-unknown", "tshd", nullptr, nullptr, nullptr, kH264InAvi},
    {"video/x-avi-unknown", "INMC", nullptr, nullptr, nullptr, kH264InAvi},
    // H.264 the AVI demuxer knows, named but not framed.
    {"video/x-h264", nullptr, nullptr, "stream-format", nullptr, kH264InAvi},
    // QuickTime's 'avc3' sample entries (parameter sets in the stream, as fragmented and
    // broadcast files carry them): length-prefixed like 'avc1', which the decoder reads.
    {"video/x-h264", nullptr, "stream-format=avc3", nullptr, nullptr,
     "video/x-h264, stream-format=(string)avc, alignment=(string)au"},
    // DNxHR in QuickTime ('AVdh'); the demuxer knows only DNxHD's 'AVdn'.
    {"video/x-gst-fourcc-AVdh", nullptr, nullptr, nullptr, nullptr, "video/x-dnxhd"},
    // 8-bit Cinepak with a colour table: its decoder reads palette indices only when told the
    // depth, and otherwise shows the indices as grey levels.
    {"video/x-cinepak", nullptr, nullptr, "bpp", "palette_data", "video/x-cinepak, bpp=(int)8"},
    // MPEG audio layer 1 or 2 under QuickTime's Windows-style tag "ms\0P" (WAVE format 0x50)
    // without the wave atom the demuxer looks for; the audio parser finds the layer.
    {"audio/x-gst-fourcc-ms_P", nullptr, nullptr, nullptr, nullptr,
     "audio/mpeg, mpegversion=(int)1"},
};

int FourccValue(const char* code) {
    return int(GST_MAKE_FOURCC(code[0], code[1], code[2], code[3]));
}

GstStructure* UnnamedStructure(const Naming& naming) {
    GstStructure* structure = gst_structure_new_empty(naming.unnamed);
    if (naming.fourcc != nullptr) {
        gst_structure_set(structure, "fourcc", G_TYPE_INT, FourccValue(naming.fourcc), nullptr);
    }
    return structure;
}

bool Names(const Naming& naming, const GstStructure* stream) {
    if (!gst_structure_has_name(stream, naming.unnamed) ||
        gst_structure_has_field(stream, kNamed)) {
        return false;
    }
    if (naming.absentField != nullptr && gst_structure_has_field(stream, naming.absentField)) {
        return false;
    }
    if (naming.presentField != nullptr && !gst_structure_has_field(stream, naming.presentField)) {
        return false;
    }
    if (naming.fieldIs != nullptr) {
        const char* equals = std::strchr(naming.fieldIs, '=');
        const std::string field(naming.fieldIs, equals);
        // Caps without the field (a query's, not a stream's) may be the stream.
        const char* value = gst_structure_get_string(stream, field.c_str());
        if (gst_structure_has_field(stream, field.c_str()) &&
            (value == nullptr || std::strcmp(value, equals + 1) != 0)) {
            return false;
        }
    }
    int fourcc = 0;
    // Caps without a fourcc (a query's, not a stream's) may be any of them.
    return naming.fourcc == nullptr || !gst_structure_has_field(stream, "fourcc") ||
           (gst_structure_get_int(stream, "fourcc", &fourcc) &&
            fourcc == FourccValue(naming.fourcc));
}

// The named caps, with the stream's own fields (size, rate, channels) kept.
GstStructure* NamedStructure(const char* named, const GstStructure* stream) {
    GstCaps* caps = gst_caps_from_string(named);
    GstStructure* structure = gst_structure_copy(gst_caps_get_structure(caps, 0));
    gst_caps_unref(caps);
    const int fields = gst_structure_n_fields(stream);
    for (int i = 0; i < fields; ++i) {
        const char* field = gst_structure_nth_field_name(stream, i);
        if (std::strcmp(field, "fourcc") != 0 && !gst_structure_has_field(structure, field)) {
            gst_structure_set_value(structure, field, gst_structure_get_value(stream, field));
        }
    }
    return structure;
}

GstBuffer* PaletteBuffer(const std::vector<std::uint32_t>& colours) {
    std::vector<std::uint32_t> palette = colours;
    palette.resize(256, 0xff000000u);
    return gst_buffer_new_memdup(palette.data(), palette.size() * sizeof(std::uint32_t));
}

// QuickTime's palette codecs, whose colour table the demuxer replaces with the Macintosh
// default: the table from the sample description instead.
GstStructure* WithHeaderPalette(const GstStructure* stream, const PictureHeader& picture) {
    const bool paletteCodec =
        gst_structure_has_name(stream, "video/x-smc") ||
        gst_structure_has_name(stream, "video/x-cinepak") ||
        (gst_structure_has_name(stream, "video/x-rle") &&
         g_strcmp0(gst_structure_get_string(stream, "layout"), "quicktime") == 0);
    if (!paletteCodec || picture.palette.empty()) {
        return nullptr;
    }
    GstStructure* named = gst_structure_copy(stream);
    GstBuffer* palette = PaletteBuffer(picture.palette);
    gst_structure_set(named, "palette_data", GST_TYPE_BUFFER, palette, nullptr);
    gst_buffer_unref(palette);
    if (gst_structure_has_name(stream, "video/x-cinepak")) {
        gst_structure_set(named, "bpp", G_TYPE_INT, picture.bitsPerPixel, nullptr);
    }
    return named;
}

// Uncompressed AVI pictures the AVI demuxer leaves unknown (16-bit RGB, bit fields) or hands on
// without their palette: converted by the namer itself (RawPictures.h).
GstStructure* AsConvertedPicture(const GstStructure* stream, const PictureHeader& picture) {
    const bool unknown = gst_structure_has_name(stream, "video/x-avi-unknown");
    const bool palette = gst_structure_has_name(stream, "video/x-raw") &&
                         g_strcmp0(gst_structure_get_string(stream, "format"), "RGB8P") == 0;
    if ((!unknown && !palette) || !IsRawPicture(picture)) {
        return nullptr;
    }
    GstStructure* named =
        gst_structure_new("video/x-raw", "format", G_TYPE_STRING, "BGRx", "width", G_TYPE_INT,
                          picture.width, "height", G_TYPE_INT, picture.height, "pixel-aspect-ratio",
                          GST_TYPE_FRACTION, 1, 1, nullptr);
    if (picture.frameRateNum > 0 && picture.frameRateDen > 0) {
        gst_structure_set(named, "framerate", GST_TYPE_FRACTION, picture.frameRateNum,
                          picture.frameRateDen, nullptr);
    }
    return named;
}

// AVI fourccs of codecs whose libavcodec decoder tells the format by the fourcc or needs the
// codec data and size the AVI demuxer drops: for our own decoders (LibavDecoders.h).
struct LibavNaming {
    const char* fourcc;
    const char* codec;
};
constexpr LibavNaming kLibavPictures[] = {
    // Ut Video: RGB, RGBA, 4:2:0, 4:2:2, 4:4:4 (BT.601 and BT.709), 10-bit and the "pro" kinds.
    {"ULRG", "utvideo"},
    {"ULRA", "utvideo"},
    {"ULY0", "utvideo"},
    {"ULY2", "utvideo"},
    {"ULY4", "utvideo"},
    {"ULH0", "utvideo"},
    {"ULH2", "utvideo"},
    {"ULH4", "utvideo"},
    {"UQY0", "utvideo"},
    {"UQY2", "utvideo"},
    {"UQRG", "utvideo"},
    {"UQRA", "utvideo"},
    {"UMY2", "utvideo"},
    {"UMH2", "utvideo"},
    {"UMY4", "utvideo"},
    {"UMH4", "utvideo"},
    {"UMRG", "utvideo"},
    {"UMRA", "utvideo"},
    // MagicYUV.
    {"M8RG", "magicyuv"},
    {"M8RA", "magicyuv"},
    {"M8G0", "magicyuv"},
    {"M8Y0", "magicyuv"},
    {"M8Y2", "magicyuv"},
    {"M8Y4", "magicyuv"},
    {"M8YA", "magicyuv"},
};

void SetFromStream(GstStructure* named, const GstStructure* stream,
                   std::initializer_list<const char*> fields) {
    for (const char* field : fields) {
        if (const GValue* value = gst_structure_get_value(stream, field)) {
            gst_structure_set_value(named, field, value);
        }
    }
}

// For our own libavcodec decoders: AVI pictures of the fourccs above, with what their header
// says; ATI VCR2, whose MPEG-1 decoder needs its fourcc.
GstStructure* AsLibavPicture(const GstStructure* stream, const PictureHeader* picture) {
    if (gst_structure_has_name(stream, "video/x-ati-vcr")) {
        int version = 0;
        if (!gst_structure_get_int(stream, "vcrversion", &version) || version != 2) {
            return nullptr;
        }
        GstStructure* named =
            gst_structure_new(kLibavPictureCaps, "codec", G_TYPE_STRING, "mpeg1video", "codec-tag",
                              G_TYPE_INT, FourccValue("VCR2"), nullptr);
        SetFromStream(named, stream, {"width", "height", "framerate", "codec_data"});
        return named;
    }
    int fourcc = 0;
    if (!gst_structure_has_name(stream, "video/x-avi-unknown") || picture == nullptr ||
        !gst_structure_get_int(stream, "fourcc", &fourcc)) {
        return nullptr;
    }
    for (const LibavNaming& naming : kLibavPictures) {
        if (FourccValue(naming.fourcc) != fourcc) {
            continue;
        }
        GstStructure* named = gst_structure_new(
            kLibavPictureCaps, "codec", G_TYPE_STRING, naming.codec, "codec-tag", G_TYPE_INT,
            fourcc, "width", G_TYPE_INT, picture->width, "height", G_TYPE_INT, picture->height,
            "bpp", G_TYPE_INT, picture->bitsPerPixel, nullptr);
        if (picture->frameRateNum > 0 && picture->frameRateDen > 0) {
            gst_structure_set(named, "framerate", GST_TYPE_FRACTION, picture->frameRateNum,
                              picture->frameRateDen, nullptr);
        }
        if (!picture->extraData.isEmpty()) {
            GstBuffer* data = gst_buffer_new_memdup(picture->extraData.constData(),
                                                    gsize(picture->extraData.size()));
            gst_structure_set(named, "codec_data", GST_TYPE_BUFFER, data, nullptr);
            gst_buffer_unref(data);
        }
        return named;
    }
    return nullptr;
}

// IMA ADPCM in AVI ("DVI ADPCM"), whose libavcodec decoder will not start without the bits per
// sample, which gst-libav does not hand it.
GstStructure* AsLibavSound(const GstStructure* stream, const SoundHeader* sound) {
    if (!gst_structure_has_name(stream, "audio/x-adpcm") ||
        g_strcmp0(gst_structure_get_string(stream, "layout"), "dvi") != 0) {
        return nullptr;
    }
    const int bits = sound != nullptr && sound->bitsPerSample > 0 ? sound->bitsPerSample : 4;
    GstStructure* named =
        gst_structure_new(kLibavSoundCaps, "codec", G_TYPE_STRING, "adpcm_ima_wav", "codec-tag",
                          G_TYPE_INT, 0x11, "bpp", G_TYPE_INT, bits, nullptr);
    SetFromStream(named, stream, {"rate", "channels", "block_align", "codec_data"});
    return named;
}

// The number at the end of the stream id the demuxer gave the stream ("…/003"), or -1. A pad
// just linked may not have had the stream's start yet: its peer has.
int StreamIdNumber(GstPad* pad) {
    gchar* id = gst_pad_get_stream_id(pad);
    if (id == nullptr && GST_PAD_IS_SINK(pad)) {
        if (GstPad* peer = gst_pad_get_peer(pad)) {
            id = gst_pad_get_stream_id(peer);
            gst_object_unref(peer);
        }
    }
    if (id == nullptr) {
        return -1;
    }
    const char* number = std::strrchr(id, '/');
    int value = -1;
    if (number != nullptr && number[1] != '\0') {
        char* end = nullptr;
        const long parsed = std::strtol(number + 1, &end, 10);
        value = *end == '\0' ? int(parsed) : -1;
    }
    g_free(id);
    return value;
}

} // namespace

GstStructure* NamedStream(const GstStructure* stream, const StreamFacts& facts) {
    if (gst_structure_has_field(stream, kNamed)) {
        return nullptr;
    }
    GstStructure* named = nullptr;
    if (facts.picture != nullptr) {
        named = WithHeaderPalette(stream, *facts.picture);
        if (named == nullptr) {
            named = AsConvertedPicture(stream, *facts.picture);
        }
    }
    if (named == nullptr) {
        named = AsLibavPicture(stream, facts.picture);
    }
    if (named == nullptr) {
        named = AsLibavSound(stream, facts.sound);
    }

    for (const Naming& naming : kNamings) {
        if (named == nullptr && Names(naming, stream)) {
            named = NamedStructure(naming.named, stream);
        }
    }

    if (named != nullptr) {
        gst_structure_set(named, kNamed, G_TYPE_BOOLEAN, TRUE, nullptr);
    }
    return named;
}

GstCaps* NamerSinkCaps() {
    GstCaps* caps = gst_caps_from_string(
        "video/x-smc; video/x-rle, layout=(string)quicktime; video/x-cinepak; "
        "video/x-raw, format=(string)RGB8P; video/x-ati-vcr, vcrversion=(int)2; "
        "audio/x-adpcm, layout=(string)dvi");
    for (const LibavNaming& naming : kLibavPictures) {
        caps = gst_caps_merge_structure(
            caps, gst_structure_new("video/x-avi-unknown", "fourcc", G_TYPE_INT,
                                    FourccValue(naming.fourcc), nullptr));
    }
    for (const Naming& naming : kNamings) {
        caps = gst_caps_merge_structure(caps, UnnamedStructure(naming));
    }
    // Uncompressed AVI pictures of the depths the AVI demuxer does not know.
    for (const int fourcc : {0, 3}) {
        caps = gst_caps_merge_structure(
            caps, gst_structure_new("video/x-avi-unknown", "fourcc", G_TYPE_INT, fourcc, nullptr));
    }
    return caps;
}

GstCaps* NamerSourceCaps() {
    return gst_caps_new_any(); // whatever the streams are named
}

void AttachHeaders(GstElement* decodebin, const StreamHeaders* headers) {
    g_object_set_data(G_OBJECT(decodebin), kHeadersKey, const_cast<StreamHeaders*>(headers));
}

int StreamNumber(const StreamHeaders& headers, GstPad* pad) {
    const int number = pad != nullptr ? StreamIdNumber(pad) : -1;
    // The AVI demuxer counts its streams from 1, the QuickTime demuxer gives the track's ID.
    return number >= 0 && headers.container == StreamHeaders::Container::Avi ? number - 1 : number;
}

StreamFacts FactsOf(GstElement* decodebin, GstPad* pad, const GstStructure* stream) {
    StreamFacts facts;
    const auto* headers =
        decodebin != nullptr
            ? static_cast<const StreamHeaders*>(g_object_get_data(G_OBJECT(decodebin), kHeadersKey))
            : nullptr;
    const int number = headers != nullptr ? StreamNumber(*headers, pad) : -1;
    if (headers == nullptr || number < 0 || stream == nullptr) {
        return facts;
    }
    const char* media = gst_structure_get_name(stream);
    if (g_str_has_prefix(media, "video/") || g_str_has_prefix(media, "image/")) {
        facts.picture = headers->Picture(number);
    } else if (g_str_has_prefix(media, "audio/")) {
        facts.sound = headers->Sound(number);
    }
    return facts;
}

namespace {

constexpr const char* kNamerName = "reelvanestreamnamer";

// decodebin's autoplug-sort, on the streaming thread that met the stream: the namer first for
// a stream it names, so that a decoder taking the same caps name does not read the stream
// before it is named; and left out for any other stream, where it would only stand in the
// way (or follow itself).
GValueArray* OnAutoplugSort(GstElement* decodebin, GstPad* pad, GstCaps* caps,
                            GValueArray* factories, gpointer) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS // decodebin's signal is made of GValueArray
        guint namer = factories->n_values;
    for (guint i = 0; i < factories->n_values; ++i) {
        auto* factory = GST_PLUGIN_FEATURE(g_value_get_object(g_value_array_get_nth(factories, i)));
        if (std::strcmp(gst_plugin_feature_get_name(factory), kNamerName) == 0) {
            namer = i;
        }
    }
    if (namer == factories->n_values || gst_caps_is_empty(caps)) {
        return nullptr; // decodebin's own order
    }
    const GstStructure* stream = gst_caps_get_structure(caps, 0);
    GstStructure* named = NamedStream(stream, FactsOf(decodebin, pad, stream));
    GValueArray* sorted = g_value_array_new(factories->n_values);
    if (named != nullptr) {
        g_value_array_append(sorted, g_value_array_get_nth(factories, namer));
        gst_structure_free(named);
    }
    for (guint i = 0; i < factories->n_values; ++i) {
        if (i != namer) {
            g_value_array_append(sorted, g_value_array_get_nth(factories, i));
        }
    }
    return sorted;
    G_GNUC_END_IGNORE_DEPRECATIONS
}

} // namespace

const char* StreamNamerName() {
    return kNamerName;
}

void PreferStreamNamer(GstElement* decodebin) {
    g_signal_connect(decodebin, "autoplug-sort", G_CALLBACK(&OnAutoplugSort), nullptr);
}

} // namespace reelvane::gst
