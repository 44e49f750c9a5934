// The stream namer element (StreamNames.h): a transform that passes its stream on under the
// caps NamedStream gives it, or converts an uncompressed AVI picture to BGRx
// (RawPictures.h). It runs on the streaming thread of the stream it names: caps, buffers and
// its state are that thread's alone.
#include "platform/gst/StreamNames.h"

#include "platform/RawPictures.h"

#include <gst/base/gstbasetransform.h>
#include <gst/video/video.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace reelvane::gst {

namespace {

// What a converting namer keeps between pictures.
struct Conversion {
    const PictureHeader* picture = nullptr; // the engine's headers outlive the pipeline
    int outStride = 0;
    gsize outSize = 0;
    // The palette of the last picture converted and the frames it stays right for.
    std::vector<std::uint32_t> palette;
    std::int64_t paletteFrom = -1;
    std::int64_t paletteUntil = -1;
};

} // namespace

struct ReelvaneStreamNamer {
    GstBaseTransform parent;
    Conversion* conversion; // made with the element, nullptr while passing through
};
struct ReelvaneStreamNamerClass {
    GstBaseTransformClass parent_class;
};

G_DEFINE_TYPE(ReelvaneStreamNamer, reelvane_stream_namer, GST_TYPE_BASE_TRANSFORM)

namespace {

ReelvaneStreamNamer* Namer(GstBaseTransform* trans) {
    return reinterpret_cast<ReelvaneStreamNamer*>(trans);
}

StreamFacts Facts(GstBaseTransform* trans, const GstStructure* stream) {
    GstObject* parent = gst_object_get_parent(GST_OBJECT(trans));
    const StreamFacts facts =
        FactsOf(parent != nullptr && GST_IS_ELEMENT(parent) ? GST_ELEMENT(parent) : nullptr,
                trans->sinkpad, stream);
    if (parent != nullptr) {
        gst_object_unref(parent);
    }
    return facts;
}

GstCaps* TransformCaps(GstBaseTransform* trans, GstPadDirection direction, GstCaps* caps,
                       GstCaps* filter) {
    GstCaps* result = nullptr;
    if (direction == GST_PAD_SINK) {
        result = gst_caps_new_empty();
        for (guint i = 0; i < gst_caps_get_size(caps); ++i) {
            const GstStructure* stream = gst_caps_get_structure(caps, i);
            if (GstStructure* named = NamedStream(stream, Facts(trans, stream))) {
                result = gst_caps_merge_structure(result, named);
            }
        }
    } else {
        result = gst_pad_get_pad_template_caps(trans->sinkpad);
    }
    if (filter != nullptr) {
        GstCaps* filtered = gst_caps_intersect_full(filter, result, GST_CAPS_INTERSECT_FIRST);
        gst_caps_unref(result);
        result = filtered;
    }
    return result;
}

bool IsBgrx(const GstStructure* structure) {
    return gst_structure_has_name(structure, "video/x-raw") &&
           g_strcmp0(gst_structure_get_string(structure, "format"), "BGRx") == 0;
}

gboolean SetCaps(GstBaseTransform* trans, GstCaps* incaps, GstCaps* outcaps) {
    ReelvaneStreamNamer* namer = Namer(trans);
    delete namer->conversion;
    namer->conversion = nullptr;
    const GstStructure* in = gst_caps_get_structure(incaps, 0);
    const GstStructure* out = gst_caps_get_structure(outcaps, 0);
    const StreamFacts facts = Facts(trans, in);
    GstVideoInfo video;
    if (!IsBgrx(in) && IsBgrx(out) && facts.picture != nullptr && IsRawPicture(*facts.picture) &&
        gst_video_info_from_caps(&video, outcaps)) {
        namer->conversion = new Conversion;
        namer->conversion->picture = facts.picture;
        namer->conversion->outStride = GST_VIDEO_INFO_PLANE_STRIDE(&video, 0);
        namer->conversion->outSize = GST_VIDEO_INFO_SIZE(&video);
    }
    gst_base_transform_set_passthrough(trans, namer->conversion == nullptr);
    return TRUE;
}

gboolean TransformSize(GstBaseTransform* trans, GstPadDirection, GstCaps*, gsize, GstCaps*,
                       gsize* othersize) {
    const Conversion* conversion = Namer(trans)->conversion;
    *othersize = conversion != nullptr ? conversion->outSize : 0;
    return conversion != nullptr;
}

const std::vector<std::uint32_t>& PaletteFor(Conversion& conversion, std::int64_t frame) {
    if (frame < conversion.paletteFrom || frame >= conversion.paletteUntil) {
        conversion.palette = PaletteAt(*conversion.picture, frame);
        conversion.paletteFrom = 0;
        conversion.paletteUntil = INT64_MAX;
        for (const PaletteChange& change : conversion.picture->paletteChanges) {
            if (change.beforeFrame <= frame) {
                conversion.paletteFrom = change.beforeFrame;
            } else {
                conversion.paletteUntil = change.beforeFrame;
                break;
            }
        }
    }
    return conversion.palette;
}

GstFlowReturn Transform(GstBaseTransform* trans, GstBuffer* inbuf, GstBuffer* outbuf) {
    Conversion* conversion = Namer(trans)->conversion;
    if (conversion == nullptr) {
        return GST_FLOW_NOT_NEGOTIATED;
    }
    // The AVI demuxer counts a stream's entries in its index into the buffer offset: with the
    // palette changes kept out of the index (AviHeaders.cpp), the picture's frame number.
    const std::int64_t frame = GST_BUFFER_OFFSET_IS_VALID(inbuf) ? GST_BUFFER_OFFSET(inbuf) : 0;
    GstMapInfo in;
    GstMapInfo out;
    if (!gst_buffer_map(inbuf, &in, GST_MAP_READ)) {
        return GST_FLOW_ERROR;
    }
    const std::int64_t pictureSize = RawPictureSize(*conversion->picture);
    // The AVI demuxer hands on some palette pictures (those stored bottom row first) itself:
    // turned top row first, its own copy of the format's palette after them.
    PictureHeader picture = *conversion->picture;
    const bool demuxersOwn = picture.bitsPerPixel == 8 && picture.bottomUp &&
                             std::int64_t(in.size) == pictureSize + 256 * 4;
    if (std::int64_t(in.size) != pictureSize && !demuxersOwn) {
        // Not a picture: a palette change a file without an index hands on among them.
        gst_buffer_unmap(inbuf, &in);
        return GST_BASE_TRANSFORM_FLOW_DROPPED;
    }
    picture.bottomUp = picture.bottomUp && !demuxersOwn;
    bool converted = false;
    if (gst_buffer_map(outbuf, &out, GST_MAP_WRITE)) {
        converted = ConvertRawPicture(picture, PaletteFor(*conversion, frame), in.data, pictureSize,
                                      out.data, conversion->outStride);
        gst_buffer_unmap(outbuf, &out);
    }
    gst_buffer_unmap(inbuf, &in);
    return converted ? GST_FLOW_OK : GST_FLOW_ERROR;
}

void Finalize(GObject* object) {
    auto* namer = reinterpret_cast<ReelvaneStreamNamer*>(object);
    delete namer->conversion;
    namer->conversion = nullptr;
    G_OBJECT_CLASS(reelvane_stream_namer_parent_class)->finalize(object);
}

} // namespace

static void reelvane_stream_namer_class_init(ReelvaneStreamNamerClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = &Finalize;
    GstElementClass* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_set_static_metadata(
        element, "Stream namer", "Codec/Parser",
        "Gives a stream its demuxer left unnamed the caps its decoder knows", "Reelvane");
    for (const bool sink : {true, false}) {
        GstCaps* caps = sink ? NamerSinkCaps() : NamerSourceCaps();
        gst_element_class_add_pad_template(
            element, gst_pad_template_new(sink ? "sink" : "src", sink ? GST_PAD_SINK : GST_PAD_SRC,
                                          GST_PAD_ALWAYS, caps));
        gst_caps_unref(caps);
    }
    GstBaseTransformClass* transform = GST_BASE_TRANSFORM_CLASS(klass);
    transform->transform_caps = &TransformCaps;
    transform->set_caps = &SetCaps;
    transform->transform_size = &TransformSize;
    transform->transform = &Transform;
    transform->passthrough_on_same_caps = FALSE;
}

static void reelvane_stream_namer_init(ReelvaneStreamNamer* self) {
    self->conversion = nullptr;
    gst_base_transform_set_passthrough(GST_BASE_TRANSFORM(self), TRUE);
}

void RegisterStreamNamer() {
    // Marginal: decodebin considers it, and any real parser or decoder of the same caps
    // comes first unless the namer names the stream (PreferStreamNamer).
    gst_element_register(nullptr, StreamNamerName(), GST_RANK_MARGINAL,
                         reelvane_stream_namer_get_type());
}

} // namespace reelvane::gst
