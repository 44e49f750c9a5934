#pragma once
// Streams a demuxer leaves unnamed, or half named, although an installed decoder reads them:
// VP9, HEVC and H.264 under fourccs the AVI demuxer does not know, H.264 in AVI (named, but
// without the stream format its decoder needs), QuickTime's 'avc3' H.264 and 'AVdh' DNxHR,
// 8-bit Cinepak (whose decoder must be told the depth), MPEG audio in QuickTime under the
// Windows style tag "ms\0P". And streams whose demuxer passes on too little of their own
// headers (StreamHeaders.h): QuickTime palette pictures with the colour table of their sample
// description, uncompressed AVI pictures the AVI demuxer cannot describe (converted to BGRx
// by the namer itself, with their palette and its changes).
//
// A small element, registered in the process's registry, gives such a stream the caps its
// decoder knows. decodebin plugs it as it plugs any parser: the demuxers stay as they are, no
// timing of pad signals matters, and a stream nothing names still takes the missing-decoder
// path. The engine attaches the file's headers to its decodebin, where the namer finds them.
#include "platform/StreamHeaders.h"

#include <gst/gst.h>

namespace reelvane::gst {

// What is known of a stream besides its caps: its own headers in the file, when it has them.
struct StreamFacts {
    const PictureHeader* picture = nullptr;
    const SoundHeader* sound = nullptr;
};

// The caps a decoder knows for `stream` (a new structure), or nullptr when it needs no name.
GstStructure* NamedStream(const GstStructure* stream, const StreamFacts& facts);
// What the namer takes and gives.
GstCaps* NamerSinkCaps();
GstCaps* NamerSourceCaps();
// The headers a decodebin's namers read; they must outlive its pipeline.
void AttachHeaders(GstElement* decodebin, const StreamHeaders* headers);
// The number `headers` give the stream on `pad` (a demuxer's pad or one downstream of it,
// carrying the demuxer's stream id), or -1.
int StreamNumber(const StreamHeaders& headers, GstPad* pad);
// The facts of `stream` on `pad` (a demuxer's pad or one downstream of it, carrying the
// demuxer's stream id), from the headers attached to `decodebin`.
StreamFacts FactsOf(GstElement* decodebin, GstPad* pad, const GstStructure* stream);

// The namer's element factory.
const char* StreamNamerName();
// Registers the element; call once, after gst_init.
void RegisterStreamNamer();
// Has `decodebin` try the namer first for the streams it names, and never for others.
void PreferStreamNamer(GstElement* decodebin);

} // namespace reelvane::gst
