// The picture decoder of LibavDecoders.h: a GstVideoDecoder over libavcodec. Each picture goes
// in with its frame number as its time and comes out by it, so decoders that hold pictures
// back (or drop them) keep the base class's timestamps right.
#include "platform/gst/LibavContext.h"
#include "platform/gst/LibavDecoders.h"

extern "C" {
#include <libavutil/pixdesc.h>
}
#include <gst/video/gstvideodecoder.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cstring>

namespace reelvane::gst {

namespace {

struct PixelFormat {
    AVPixelFormat libav;
    GstVideoFormat gst;
};

// The picture formats the decoders named in StreamNames.cpp put out, and a few more: the
// same memory layout on both sides (planar RGB is green, blue, red in both).
constexpr PixelFormat kFormats[] = {
    {AV_PIX_FMT_YUV420P, GST_VIDEO_FORMAT_I420},
    {AV_PIX_FMT_YUVJ420P, GST_VIDEO_FORMAT_I420},
    {AV_PIX_FMT_YUV422P, GST_VIDEO_FORMAT_Y42B},
    {AV_PIX_FMT_YUVJ422P, GST_VIDEO_FORMAT_Y42B},
    {AV_PIX_FMT_YUV444P, GST_VIDEO_FORMAT_Y444},
    {AV_PIX_FMT_YUVJ444P, GST_VIDEO_FORMAT_Y444},
    {AV_PIX_FMT_YUVA420P, GST_VIDEO_FORMAT_A420},
    {AV_PIX_FMT_GRAY8, GST_VIDEO_FORMAT_GRAY8},
    {AV_PIX_FMT_GBRP, GST_VIDEO_FORMAT_GBR},
    {AV_PIX_FMT_GBRAP, GST_VIDEO_FORMAT_GBRA},
    {AV_PIX_FMT_YUV420P10LE, GST_VIDEO_FORMAT_I420_10LE},
    {AV_PIX_FMT_YUV422P10LE, GST_VIDEO_FORMAT_I422_10LE},
    {AV_PIX_FMT_YUV444P10LE, GST_VIDEO_FORMAT_Y444_10LE},
    {AV_PIX_FMT_GBRP10LE, GST_VIDEO_FORMAT_GBR_10LE},
    {AV_PIX_FMT_GBRAP10LE, GST_VIDEO_FORMAT_GBRA_10LE},
    {AV_PIX_FMT_GBRP12LE, GST_VIDEO_FORMAT_GBR_12LE},
    {AV_PIX_FMT_GRAY16LE, GST_VIDEO_FORMAT_GRAY16_LE},
    {AV_PIX_FMT_RGB24, GST_VIDEO_FORMAT_RGB},
    {AV_PIX_FMT_BGR24, GST_VIDEO_FORMAT_BGR},
    {AV_PIX_FMT_RGBA, GST_VIDEO_FORMAT_RGBA},
    {AV_PIX_FMT_BGRA, GST_VIDEO_FORMAT_BGRA},
    {AV_PIX_FMT_YUYV422, GST_VIDEO_FORMAT_YUY2},
    {AV_PIX_FMT_UYVY422, GST_VIDEO_FORMAT_UYVY},
};

// Several libavcodec formats may share one GStreamer format: AV_PIX_FMT_YUV420P and
// AV_PIX_FMT_YUVJ420P both give I420. A format outside the table gives GST_VIDEO_FORMAT_UNKNOWN,
// which Output turns into an error.
GstVideoFormat FormatOf(int libav) {
    for (const PixelFormat& format : kFormats) {
        if (format.libav == libav) {
            return format.gst;
        }
    }
    return GST_VIDEO_FORMAT_UNKNOWN;
}

// Holds its own reference to the input state, since Negotiated needs it long after SetFormat has
// returned. This destructor gives that reference back before the base destructor frees the packet
// and the frame.
struct Decoding : LibavDecoding {
    GstVideoCodecState* input = nullptr;

    ~Decoding() override {
        if (input != nullptr) {
            gst_video_codec_state_unref(input);
        }
    }
};

} // namespace

// The parent must stay the first member: GObject treats a pointer to the instance as a pointer to
// its base class, and DecodingOf casts back the same way.
struct ReelvaneLibavPicture {
    GstVideoDecoder parent;
    Decoding* decoding; // from the first caps on; the streaming thread's alone
};
struct ReelvaneLibavPictureClass {
    GstVideoDecoderClass parent_class;
};

// Declares the static class_init and init functions defined at the end, and defines the
// parent_class pointer that Finalize chains up through.
G_DEFINE_TYPE(ReelvaneLibavPicture, reelvane_libav_picture, GST_TYPE_VIDEO_DECODER)

namespace {

// A reference to the pointer itself, so that SetFormat and Stop can replace or clear the element's
// field through it.
Decoding*& DecodingOf(GstVideoDecoder* decoder) {
    return reinterpret_cast<ReelvaneLibavPicture*>(decoder)->decoding;
}

// The old decoder goes before the new one is opened, so after caps that will not open the field is
// null and HandleFrame answers GST_FLOW_NOT_NEGOTIATED rather than decoding with settings of the
// caps before.
gboolean SetFormat(GstVideoDecoder* decoder, GstVideoCodecState* state) {
    Decoding*& decoding = DecodingOf(decoder);
    delete decoding;
    decoding = nullptr;
    LibavContext context =
        OpenLibavContext(gst_caps_get_structure(state->caps, 0), AVMEDIA_TYPE_VIDEO);
    if (!context) {
        return FALSE;
    }
    decoding = new Decoding;
    decoding->context = std::move(context);
    decoding->input = gst_video_codec_state_ref(state);
    return decoding->Ready();
}

// The output state for a picture of this format and size, set anew when it changes.
bool Negotiated(GstVideoDecoder* decoder, Decoding& decoding, GstVideoFormat format,
                const AVFrame& picture) {
    // Null until the first picture has set a state; otherwise a reference of our own, given back
    // below. The size compared is the decoded picture's, not the caps', so a change in mid-stream
    // is noticed here.
    GstVideoCodecState* current = gst_video_decoder_get_output_state(decoder);
    const bool same = current != nullptr && GST_VIDEO_INFO_FORMAT(&current->info) == format &&
                      GST_VIDEO_INFO_WIDTH(&current->info) == picture.width &&
                      GST_VIDEO_INFO_HEIGHT(&current->info) == picture.height;
    if (current != nullptr) {
        gst_video_codec_state_unref(current);
    }
    if (same) {
        return true;
    }
    // The base class keeps the state; the reference returned is an extra one. The input state
    // hands on what the picture does not tell, such as the frame rate.
    gst_video_codec_state_unref(gst_video_decoder_set_output_state(
        decoder, format, guint(picture.width), guint(picture.height), decoding.input));
    return gst_video_decoder_negotiate(decoder);
}

// Copies row by row because the two sides may pad their rows differently: a luma row of 6 pixels
// can lie 8 bytes from the next in one buffer and 64 in the other.
void CopyPicture(const AVFrame& picture, GstVideoFrame& into) {
    // Packed formats keep several components in one plane: RGB has three, all in plane 0, so the
    // first copies the whole plane and the other two are skipped.
    bool done[GST_VIDEO_MAX_PLANES] = {};
    for (guint component = 0; component < GST_VIDEO_FRAME_N_COMPONENTS(&into); ++component) {
        const guint plane = GST_VIDEO_FRAME_COMP_PLANE(&into, component);
        if (done[plane]) {
            continue;
        }
        done[plane] = true;
        const int rows = GST_VIDEO_FRAME_COMP_HEIGHT(&into, component);
        const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&into, plane);
        // One row's bytes without its padding, no more than either stride. A YUY2 row of 640
        // pixels has a luma sample every 2 bytes, so 1280 bytes, which take the chroma between
        // them along.
        const int bytes = std::min({GST_VIDEO_FRAME_COMP_WIDTH(&into, component) *
                                        GST_VIDEO_FRAME_COMP_PSTRIDE(&into, component),
                                    stride, picture.linesize[plane]});
        auto* to = static_cast<std::uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&into, plane));
        for (int row = 0; row < rows; ++row) {
            std::memcpy(to + std::ptrdiff_t(row) * stride,
                        picture.data[plane] + std::ptrdiff_t(row) * picture.linesize[plane],
                        std::size_t(bytes));
        }
    }
}

// Owns the reference gst_video_decoder_get_frame gives: dropping or finishing the frame uses it
// up, so each path past the null check must do exactly one of the two.
GstFlowReturn Output(GstVideoDecoder* decoder, Decoding& decoding, const AVFrame& picture) {
    // The picture's time is the frame number HandleFrame put on the packet. If pictures 0, 1 and 2
    // went in and 0 comes out only now, it is still matched with frame 0 and its timestamp.
    GstVideoCodecFrame* frame = gst_video_decoder_get_frame(decoder, int(picture.pts));
    if (frame == nullptr) {
        return GST_FLOW_OK; // its frame went with a flush
    }
    const GstVideoFormat format = FormatOf(picture.format);
    if (format == GST_VIDEO_FORMAT_UNKNOWN || !Negotiated(decoder, decoding, format, picture)) {
        gst_video_decoder_drop_frame(decoder, frame);
        GST_ELEMENT_ERROR(decoder, STREAM, FORMAT,
                          ("The picture's format (%s) cannot be shown",
                           libav::Av().av_get_pix_fmt_name(AVPixelFormat(picture.format))),
                          (nullptr));
        return GST_FLOW_NOT_NEGOTIATED;
    }
    // Must follow Negotiated: the buffer is sized from the output state set there.
    const GstFlowReturn allocated = gst_video_decoder_allocate_output_frame(decoder, frame);
    if (allocated != GST_FLOW_OK) {
        gst_video_decoder_drop_frame(decoder, frame);
        return allocated;
    }
    // Its video info tells the map how planes and strides lie in the new buffer.
    GstVideoCodecState* state = gst_video_decoder_get_output_state(decoder);
    GstVideoFrame into;
    if (gst_video_frame_map(&into, &state->info, frame->output_buffer, GST_MAP_WRITE)) {
        CopyPicture(picture, into);
        gst_video_frame_unmap(&into);
    }
    gst_video_codec_state_unref(state);
    return gst_video_decoder_finish_frame(decoder, frame);
}

// Takes out every picture that is ready, since one packet may yield none, one or several. EAGAIN
// means libavcodec wants more input and EOF that a drain is complete; both are the normal end of
// the loop.
GstFlowReturn Receive(GstVideoDecoder* decoder, Decoding& decoding) {
    while (true) {
        const int received =
            libav::Av().avcodec_receive_frame(decoding.context.get(), decoding.frame);
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return GST_FLOW_OK;
        }
        if (received < 0) {
            // The macro adds 1 to the base class's error count and sets `flow`: still OK while the
            // count is within the element's limit, an error once it is past it. A single damaged
            // picture thus need not end the stream.
            GstFlowReturn flow = GST_FLOW_OK;
            GST_VIDEO_DECODER_ERROR(decoder, 1, STREAM, DECODE, (nullptr),
                                    ("libavcodec could not decode a picture"), flow);
            return flow;
        }
        const GstFlowReturn flow = Output(decoder, decoding, *decoding.frame);
        // Released before the flow is looked at, so that an early return leaves no picture's
        // buffers held.
        libav::Av().av_frame_unref(decoding.frame);
        if (flow != GST_FLOW_OK) {
            return flow;
        }
    }
}

// Owns `frame`: the failing paths drop it, and the good one gives back only this reference,
// leaving the base class's own for Output to find by number.
GstFlowReturn HandleFrame(GstVideoDecoder* decoder, GstVideoCodecFrame* frame) {
    Decoding* decoding = DecodingOf(decoder);
    if (decoding == nullptr) {
        gst_video_decoder_drop_frame(decoder, frame);
        return GST_FLOW_NOT_NEGOTIATED;
    }
    GstMapInfo map;
    if (!gst_buffer_map(frame->input_buffer, &map, GST_MAP_READ)) {
        gst_video_decoder_drop_frame(decoder, frame);
        return GST_FLOW_ERROR;
    }
    // A copy with the zeroed padding libavcodec reads into.
    int sent = libav::Av().av_new_packet(decoding->packet, int(map.size));
    if (sent == 0) {
        std::memcpy(decoding->packet->data, map.data, map.size);
        // The number stands in for a time; Output reads it back from the decoded picture.
        decoding->packet->pts = frame->system_frame_number;
        sent = libav::Av().avcodec_send_packet(decoding->context.get(), decoding->packet);
        // libavcodec keeps a reference of its own to the data it needs, so the packet is free for
        // the next picture whether or not this one was accepted.
        libav::Av().av_packet_unref(decoding->packet);
    }
    gst_buffer_unmap(frame->input_buffer, &map);
    // Covers both a packet that could not be allocated and one libavcodec refused. No picture will
    // come out for this frame, so it is dropped here.
    if (sent < 0) {
        gst_video_decoder_drop_frame(decoder, frame);
        GstFlowReturn flow = GST_FLOW_OK;
        GST_VIDEO_DECODER_ERROR(decoder, 1, STREAM, DECODE, (nullptr),
                                ("libavcodec could not read a picture"), flow);
        return flow;
    }
    gst_video_codec_frame_unref(frame); // the base class holds it until it comes out
    return Receive(decoder, *decoding);
}

// Everything held back comes out: at the end of the stream.
GstFlowReturn Drain(GstVideoDecoder* decoder) {
    Decoding* decoding = DecodingOf(decoder);
    if (decoding == nullptr) {
        return GST_FLOW_OK;
    }
    // A null packet starts draining: libavcodec gives the pictures it held back and then
    // AVERROR_EOF, at which Receive stops. Until it is flushed it accepts no further packets.
    libav::Av().avcodec_send_packet(decoding->context.get(), nullptr);
    const GstFlowReturn flow = Receive(decoder, *decoding);
    libav::Av().avcodec_flush_buffers(decoding->context.get()); // ready for more after the drain
    return flow;
}

// Discards the pictures libavcodec holds from before a seek, so that they do not come out among
// those after it. Before the first caps there is no decoder to flush.
gboolean Flush(GstVideoDecoder* decoder) {
    if (Decoding* decoding = DecodingOf(decoder)) {
        libav::Av().avcodec_flush_buffers(decoding->context.get());
    }
    return TRUE;
}

// May run twice, from the base class and again from Finalize; the second time it deletes a null
// pointer, which does nothing.
gboolean Stop(GstVideoDecoder* decoder) {
    Decoding*& decoding = DecodingOf(decoder);
    delete decoding;
    decoding = nullptr;
    return TRUE;
}

// The decoder goes first: the parent's finalize ends with the instance, and the field with it.
void Finalize(GObject* object) {
    Stop(GST_VIDEO_DECODER(object));
    G_OBJECT_CLASS(reelvane_libav_picture_parent_class)->finalize(object);
}

} // namespace

static void reelvane_libav_picture_class_init(ReelvaneLibavPictureClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = &Finalize;
    GstCaps* source = gst_caps_new_empty();
    // Built from the table FormatOf searches, so the pad template admits each format Output can
    // negotiate. Merging leaves out what is already there: I420 stands twice in the table but once
    // in the caps.
    for (const PixelFormat& format : kFormats) {
        source = gst_caps_merge(source, gst_video_make_raw_caps(&format.gst, 1));
    }
    DescribeLibavElement(GST_ELEMENT_CLASS(klass), "libavcodec picture decoder",
                         "Codec/Decoder/Video",
                         "Decodes pictures libavcodec reads that no GStreamer element is given",
                         gst_caps_new_empty_simple(kLibavPictureCaps), source);
    GstVideoDecoderClass* decoder = GST_VIDEO_DECODER_CLASS(klass);
    decoder->set_format = &SetFormat;
    decoder->handle_frame = &HandleFrame;
    decoder->finish = &Drain;
    decoder->drain = &Drain;
    decoder->flush = &Flush;
    decoder->stop = &Stop;
}

static void reelvane_libav_picture_init(ReelvaneLibavPicture* self) {
    self->decoding = nullptr;
    // Each buffer a stream's container gives is one whole picture.
    gst_video_decoder_set_packetized(GST_VIDEO_DECODER(self), TRUE);
}

GType LibavPictureType() {
    return reelvane_libav_picture_get_type();
}

} // namespace reelvane::gst
