/*
 * Turns the caps of a named stream into an opened libavcodec decoder context, and gives the
 * elements built on such contexts their descriptions, pad templates and registration. The caps
 * carry all that is known of the stream: the decoder's name, its sizes and rates and its codec
 * data. Registration loads the library first, and nothing is registered when that fails.
 */
#include "platform/gst/LibavContext.h"

#include "platform/gst/DecoderThreads.h"
#include "platform/gst/LibavDecoders.h"

#include <cstring>

namespace reelvane::gst {

LibavContext OpenLibavContext(const GstStructure* caps, AVMediaType media) {
    const char* name = gst_structure_get_string(caps, "codec");
    const AVCodec* codec =
        name != nullptr ? libav::Av().avcodec_find_decoder_by_name(name) : nullptr;
    // A decoder of the other kind is refused too: a sound decoder's name in the caps of a picture
    // stream gives nullptr.
    if (codec == nullptr || codec->type != media) {
        return nullptr;
    }
    LibavContext context(libav::Av().avcodec_alloc_context3(codec));
    if (!context) {
        return nullptr;
    }
    int value = 0;
    // A missing field leaves the context as it was allocated, here and for the sizes and rates
    // below. The cast keeps the tag's 32 bits, even where the caps' signed int is negative.
    if (gst_structure_get_int(caps, "codec-tag", &value)) {
        context->codec_tag = unsigned(value);
    }
    if (gst_structure_get_int(caps, "bpp", &value)) {
        context->bits_per_coded_sample = value;
    }
    gst_structure_get_int(caps, "width", &context->width);
    gst_structure_get_int(caps, "height", &context->height);
    gst_structure_get_int(caps, "rate", &context->sample_rate);
    gst_structure_get_int(caps, "block_align", &context->block_align);
    if (gst_structure_get_int(caps, "channels", &value) && value > 0) {
        libav::Av().av_channel_layout_default(&context->ch_layout, value);
    }
    int num = 0;
    int den = 0;
    // Caps say 0/1 for a variable rate, which turned over would divide by zero. 30000/1001 gives a
    // time base of 1001/30000, one frame a tick.
    if (gst_structure_get_fraction(caps, "framerate", &num, &den) && num > 0 && den > 0) {
        context->framerate = AVRational{num, den};
        context->time_base = AVRational{den, num};
    }
    const GValue* data = gst_structure_get_value(caps, "codec_data");
    GstBuffer* extra =
        data != nullptr && GST_VALUE_HOLDS_BUFFER(data) ? gst_value_get_buffer(data) : nullptr;
    if (extra != nullptr && gst_buffer_get_size(extra) > 0) {
        const gsize size = gst_buffer_get_size(extra);
        // libavcodec reads past the end of its data by up to the padding, which must be zero.
        context->extradata =
            static_cast<uint8_t*>(libav::Av().av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
        if (context->extradata == nullptr) {
            return nullptr;
        }
        gst_buffer_extract(extra, 0, context->extradata, size);
        context->extradata_size = int(size);
    }
    if (media == AVMEDIA_TYPE_VIDEO) {
        // Slices, not frames: a picture comes out for every picture that goes in.
        context->thread_count = int(DecoderThreads());
        context->thread_type = FF_THREAD_SLICE;
    }
    // Comes last, since the decoder sets itself up from the fields filled in above.
    if (libav::Av().avcodec_open2(context.get(), codec, nullptr) < 0) {
        return nullptr;
    }
    return context;
}

// Takes over the caller's references to both caps: the templates hold their own. The strings are
// kept by pointer, not copied, so they must last as long as the class.
void DescribeLibavElement(GstElementClass* element, const char* name, const char* klass,
                          const char* description, GstCaps* sink, GstCaps* source) {
    gst_element_class_set_static_metadata(element, name, klass, description, "Reelvane");
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("sink", GST_PAD_SINK, GST_PAD_ALWAYS, sink));
    gst_element_class_add_pad_template(
        element, gst_pad_template_new("src", GST_PAD_SRC, GST_PAD_ALWAYS, source));
    gst_caps_unref(sink);
    gst_caps_unref(source);
}

void RegisterLibavDecoders() {
    if (!libav::Load()) {
        return; // without the library the streams named for these decoders are not decoded
    }
    // Marginal, like the stream namer that names their streams: only such a stream reaches them.
    gst_element_register(nullptr, "reelvanelibavpicture", GST_RANK_MARGINAL, LibavPictureType());
    gst_element_register(nullptr, "reelvanelibavsound", GST_RANK_MARGINAL, LibavSoundType());
}

} // namespace reelvane::gst
