// The sound decoder of LibavDecoders.h: a GstAudioDecoder over libavcodec, putting out
// interleaved 16-bit samples. A buffer of block-coded sound (ADPCM) is handed to libavcodec
// block by block, as it decodes them.
#include "platform/gst/LibavContext.h"
#include "platform/gst/LibavDecoders.h"

#include <gst/audio/gstaudiodecoder.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace reelvane::gst {

namespace {

// The channel count the output format was announced with; Append interleaves by it.
struct Decoding : LibavDecoding {
    int channels = 0;
};

} // namespace

struct ReelvaneLibavSound {
    GstAudioDecoder parent;
    Decoding* decoding; // from the first caps on; the streaming thread's alone
};
struct ReelvaneLibavSoundClass {
    GstAudioDecoderClass parent_class;
};

G_DEFINE_TYPE(ReelvaneLibavSound, reelvane_libav_sound, GST_TYPE_AUDIO_DECODER)

namespace {

Decoding*& DecodingOf(GstAudioDecoder* decoder) {
    return reinterpret_cast<ReelvaneLibavSound*>(decoder)->decoding;
}

// As with pictures, the old decoder goes first and the field stays null on failure. Channels and
// rate are read from the opened context and must both be positive, as the output format is made
// from them.
gboolean SetFormat(GstAudioDecoder* decoder, GstCaps* caps) {
    Decoding*& decoding = DecodingOf(decoder);
    delete decoding;
    decoding = nullptr;
    LibavContext context = OpenLibavContext(gst_caps_get_structure(caps, 0), AVMEDIA_TYPE_AUDIO);
    if (!context || context->ch_layout.nb_channels <= 0 || context->sample_rate <= 0) {
        return FALSE;
    }
    decoding = new Decoding;
    decoding->channels = context->ch_layout.nb_channels;
    GstAudioInfo info;
    // Without positions given, GStreamer assumes the usual ones for mono and stereo and marks more
    // channels as unpositioned.
    gst_audio_info_set_format(&info, GST_AUDIO_FORMAT_S16, context->sample_rate, decoding->channels,
                              nullptr);
    // Moved only now, since the rate above is still read through `context`.
    decoding->context = std::move(context);
    return decoding->Ready() && gst_audio_decoder_set_output_format(decoder, &info);
}

// Appends a decoded frame's samples to `into` as interleaved 16-bit samples; false for a
// sample format the decoders used here do not give.
bool Append(const AVFrame& frame, int channels, std::vector<std::int16_t>& into) {
    // Where this frame's samples begin, and the size to go back to if its format is refused.
    const std::size_t first = into.size();
    // One value per sample and channel: 505 stereo samples add 1010. The pointer is taken after
    // the resize, which may move the storage.
    into.resize(first + std::size_t(frame.nb_samples) * std::size_t(channels));
    std::int16_t* to = into.data() + first;
    switch (frame.format) {
    case AV_SAMPLE_FMT_S16:
        std::memcpy(to, frame.data[0], std::size_t(frame.nb_samples) * channels * 2);
        return true;
    case AV_SAMPLE_FMT_S16P:
        for (int sample = 0; sample < frame.nb_samples; ++sample) {
            for (int channel = 0; channel < channels; ++channel) {
                // Planar sound has an array per channel. In stereo, sample 3 of channel 1 goes to
                // 3 * 2 + 1 = 7.
                to[sample * channels + channel] =
                    reinterpret_cast<const std::int16_t*>(frame.extended_data[channel])[sample];
            }
        }
        return true;
    default:
        into.resize(first);
        return false;
    }
}

// Decodes all blocks of the buffer into one vector and answers with a single output buffer, so one
// input frame is always finished by one call.
GstFlowReturn HandleFrame(GstAudioDecoder* decoder, GstBuffer* buffer) {
    Decoding* decoding = DecodingOf(decoder);
    if (buffer == nullptr || decoding == nullptr) {
        return GST_FLOW_OK; // nothing held back to drain: every block decodes on its own
    }
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        return GST_FLOW_ERROR;
    }
    AVCodecContext* context = decoding->context.get();
    // Without a block size the whole buffer is one block. With blocks of 2048 bytes, a buffer of
    // 5000 is sent as 2048, 2048 and 904. An empty buffer never enters the loop.
    const gsize block = context->block_align > 0 ? gsize(context->block_align) : map.size;
    std::vector<std::int16_t> samples;
    bool failed = false;
    for (gsize at = 0; at < map.size && !failed; at += block) {
        const int size = int(std::min(block, map.size - at));
        if (libav::Av().av_new_packet(decoding->packet, size) != 0) {
            failed = true;
            break;
        }
        std::memcpy(decoding->packet->data, map.data + at, std::size_t(size));
        failed = libav::Av().avcodec_send_packet(context, decoding->packet) < 0;
        libav::Av().av_packet_unref(decoding->packet);
        // Emptied after each block, so that libavcodec has room for the next.
        while (!failed && libav::Av().avcodec_receive_frame(context, decoding->frame) == 0) {
            failed = !Append(*decoding->frame, decoding->channels, samples);
            libav::Av().av_frame_unref(decoding->frame);
        }
    }
    gst_buffer_unmap(buffer, &map);
    // One failed block discards the samples of the whole buffer. As for pictures, the macro counts
    // the error and decides whether the stream goes on.
    if (failed) {
        GstFlowReturn flow = GST_FLOW_OK;
        GST_AUDIO_DECODER_ERROR(decoder, 1, STREAM, DECODE, (nullptr),
                                ("libavcodec could not decode the sound"), flow);
        return flow;
    }
    // Stays null when nothing was decoded; finishing with null still tells the base class that the
    // one input frame is used up.
    GstBuffer* out = nullptr;
    if (!samples.empty()) {
        out = gst_buffer_new_memdup(samples.data(), samples.size() * sizeof(std::int16_t));
    }
    return gst_audio_decoder_finish_frame(decoder, out, 1);
}

// Clears what libavcodec carries over from the sound before a seek.
void Flush(GstAudioDecoder* decoder, gboolean) {
    if (Decoding* decoding = DecodingOf(decoder)) {
        libav::Av().avcodec_flush_buffers(decoding->context.get());
    }
}

// Harmless when called again by Finalize, as the field is null by then.
gboolean Stop(GstAudioDecoder* decoder) {
    Decoding*& decoding = DecodingOf(decoder);
    delete decoding;
    decoding = nullptr;
    return TRUE;
}

// Frees the decoder while the instance still exists; the parent's finalize comes last.
void Finalize(GObject* object) {
    Stop(GST_AUDIO_DECODER(object));
    G_OBJECT_CLASS(reelvane_libav_sound_parent_class)->finalize(object);
}

} // namespace

static void reelvane_libav_sound_class_init(ReelvaneLibavSoundClass* klass) {
    G_OBJECT_CLASS(klass)->finalize = &Finalize;
    // The source caps fix what Append writes, interleaved 16-bit samples in the machine's byte
    // order; rate and channels stay open until SetFormat sets them.
    DescribeLibavElement(GST_ELEMENT_CLASS(klass), "libavcodec sound decoder",
                         "Codec/Decoder/Audio",
                         "Decodes sound libavcodec reads that no GStreamer element is given",
                         gst_caps_new_empty_simple(kLibavSoundCaps),
                         gst_caps_from_string("audio/x-raw, format=(string)" GST_AUDIO_NE(
                             S16) ", layout=(string)interleaved"));
    GstAudioDecoderClass* decoder = GST_AUDIO_DECODER_CLASS(klass);
    decoder->set_format = &SetFormat;
    decoder->handle_frame = &HandleFrame;
    decoder->flush = &Flush;
    decoder->stop = &Stop;
}

static void reelvane_libav_sound_init(ReelvaneLibavSound* self) {
    self->decoding = nullptr;
}

GType LibavSoundType() {
    return reelvane_libav_sound_get_type();
}

} // namespace reelvane::gst
