#pragma once
// libavcodec (and libavutil under it), loaded when the engine is set up, not when the program
// starts. Linked into the program, the two and the codec libraries libavcodec brings (some
// fifty) cost every start-up about 5 ms of loading before the window could be built, for
// decoders only a few files need; the engine's set-up, after the window's first paint, loads
// them anyway for GStreamer's own libav plugin. The decoders of LibavDecoders.h call the
// library through the functions found here.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace reelvane::gst::libav {

// The library's functions the decoders call.
struct Functions {
    decltype(&::avcodec_find_decoder_by_name) avcodec_find_decoder_by_name;
    decltype(&::avcodec_alloc_context3) avcodec_alloc_context3;
    decltype(&::avcodec_free_context) avcodec_free_context;
    decltype(&::avcodec_open2) avcodec_open2;
    decltype(&::avcodec_send_packet) avcodec_send_packet;
    decltype(&::avcodec_receive_frame) avcodec_receive_frame;
    decltype(&::avcodec_flush_buffers) avcodec_flush_buffers;
    decltype(&::av_packet_alloc) av_packet_alloc;
    decltype(&::av_packet_free) av_packet_free;
    decltype(&::av_packet_unref) av_packet_unref;
    decltype(&::av_new_packet) av_new_packet;
    decltype(&::av_frame_alloc) av_frame_alloc;
    decltype(&::av_frame_free) av_frame_free;
    decltype(&::av_frame_unref) av_frame_unref;
    decltype(&::av_mallocz) av_mallocz;
    decltype(&::av_channel_layout_default) av_channel_layout_default;
    decltype(&::av_get_pix_fmt_name) av_get_pix_fmt_name;
};

// Loads the library of the version the program was built with, once; false when it cannot be
// loaded or lacks a function (the decoders are then not offered).
bool Load();

// The functions, once Load has returned true.
const Functions& Av();

} // namespace reelvane::gst::libav
