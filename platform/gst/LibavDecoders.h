#pragma once
// Decoders of our own over the installed libavcodec, for streams that libavcodec decodes but
// no installed GStreamer element reads: gst-libav hands its decoders neither a stream's fourcc
// (by which the Ut Video and ATI VCR2 decoders tell their formats) nor the bits per sample
// (without which its IMA ADPCM decoder will not start), and the AVI demuxer passes on neither
// the size nor the codec data of a fourcc it does not know. The stream namer names such a
// stream for them (StreamNames.h), from the stream's caps and its own headers:
//   video/x-reelvane-libav, codec=(string)NAME, codec-tag=(int)FOURCC, width=(int),
//       height=(int), framerate=(fraction), bpp=(int), codec_data=(buffer)
//   audio/x-reelvane-libav, codec=(string)NAME, codec-tag=(int), rate=(int), channels=(int),
//       block_align=(int), bpp=(int), codec_data=(buffer)
// where NAME is libavcodec's name of the decoder. Each element runs on the streaming thread
// of its stream (decodebin's queue), which alone touches its decoder.
#include <gst/gst.h>

namespace reelvane::gst {

inline constexpr const char* kLibavPictureCaps = "video/x-reelvane-libav";
inline constexpr const char* kLibavSoundCaps = "audio/x-reelvane-libav";

// Registers both elements; call once, after gst_init.
void RegisterLibavDecoders();

} // namespace reelvane::gst
