#include "platform/gst/StreamNames.h"

#include <gst/base/gstbasetransform.h>
#include <gst/gst.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

namespace reelvane::gst {

namespace {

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
    if (!gst_structure_has_name(stream, naming.unnamed)) {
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
GstStructure* NamedStructure(const Naming& naming, const GstStructure* stream) {
    GstCaps* caps = gst_caps_from_string(naming.named);
    GstStructure* named = gst_structure_copy(gst_caps_get_structure(caps, 0));
    gst_caps_unref(caps);
    const int fields = gst_structure_n_fields(stream);
    for (int i = 0; i < fields; ++i) {
        const char* field = gst_structure_nth_field_name(stream, i);
        if (std::strcmp(field, "fourcc") != 0 && !gst_structure_has_field(named, field)) {
            gst_structure_set_value(named, field, gst_structure_get_value(stream, field));
        }
    }
    return named;
}

GstCaps* TemplateCaps(bool sink) {
    GstCaps* caps = gst_caps_new_empty();
    for (const Naming& naming : kNamings) {
        if (sink) {
            caps = gst_caps_merge_structure(caps, UnnamedStructure(naming));
        } else {
            caps = gst_caps_merge(caps, gst_caps_from_string(naming.named));
        }
    }
    return caps;
}

GstCaps* TransformCaps(GstBaseTransform*, GstPadDirection direction, GstCaps* caps,
                       GstCaps* filter) {
    GstCaps* result = gst_caps_new_empty();
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        const GstStructure* structure = gst_caps_get_structure(caps, i);
        for (const Naming& naming : kNamings) {
            if (direction == GST_PAD_SINK) {
                if (Names(naming, structure)) {
                    result = gst_caps_merge_structure(result, NamedStructure(naming, structure));
                    break;
                }
            } else {
                GstCaps* named = gst_caps_from_string(naming.named);
                if (gst_structure_has_name(
                        structure, gst_structure_get_name(gst_caps_get_structure(named, 0)))) {
                    result = gst_caps_merge_structure(result, UnnamedStructure(naming));
                }
                gst_caps_unref(named);
            }
        }
    }
    if (filter != nullptr) {
        GstCaps* filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(result);
        result = filtered;
    }
    return result;
}

bool NamesAny(const GstCaps* caps) {
    for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
        for (const Naming& naming : kNamings) {
            if (Names(naming, gst_caps_get_structure(caps, i))) {
                return true;
            }
        }
    }
    return false;
}

constexpr const char* kNamerName = "reelvanestreamnamer";

// decodebin's autoplug-sort, on the streaming thread that met the stream: the namer first for
// a stream it names, so that a decoder taking the same caps name does not read the stream
// before it is named; and left out for any other stream, where it would only stand in the
// way (or follow itself).
GValueArray* OnAutoplugSort(GstElement*, GstPad*, GstCaps* caps, GValueArray* factories, gpointer) {
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS // decodebin's signal is made of GValueArray
        guint namer = factories->n_values;
    for (guint i = 0; i < factories->n_values; ++i) {
        auto* factory = GST_PLUGIN_FEATURE(g_value_get_object(g_value_array_get_nth(factories, i)));
        if (std::strcmp(gst_plugin_feature_get_name(factory), kNamerName) == 0) {
            namer = i;
        }
    }
    if (namer == factories->n_values) {
        return nullptr; // decodebin's own order
    }
    GValueArray* sorted = g_value_array_new(factories->n_values);
    if (NamesAny(caps)) {
        g_value_array_append(sorted, g_value_array_get_nth(factories, namer));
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

// The element: a passthrough transform whose only work is the caps.
struct ReelvaneStreamNamer {
    GstBaseTransform parent;
};
struct ReelvaneStreamNamerClass {
    GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(ReelvaneStreamNamer, reelvane_stream_namer, GST_TYPE_BASE_TRANSFORM)

static void reelvane_stream_namer_class_init(ReelvaneStreamNamerClass* klass) {
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(
        element, "Stream namer", "Codec/Parser",
        "Gives a stream its demuxer left unnamed the caps its decoder knows", "Reelvane");
    for (const bool sink : {true, false}) {
        GstCaps* caps = TemplateCaps(sink);
        gst_element_class_add_pad_template(
            element, gst_pad_template_new(sink ? "sink" : "src", sink ? GST_PAD_SINK : GST_PAD_SRC,
                                          GST_PAD_ALWAYS, caps));
        gst_caps_unref(caps);
    }
    GstBaseTransformClass* transform = GST_BASE_TRANSFORM_CLASS(klass);
    transform->transform_caps = &TransformCaps;
    transform->passthrough_on_same_caps = FALSE;
}

static void reelvane_stream_namer_init(ReelvaneStreamNamer* self) {
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
}

void RegisterStreamNamer() {
    // Marginal: decodebin considers it, and any real parser or decoder of the same caps
    // comes first.
    gst_element_register(nullptr, kNamerName, GST_RANK_MARGINAL, reelvane_stream_namer_get_type());
}

void PreferStreamNamer(GstElement* decodebin) {
    g_signal_connect(decodebin, "autoplug-sort", G_CALLBACK(&OnAutoplugSort), nullptr);
}

} // namespace reelvane::gst
