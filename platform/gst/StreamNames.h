#pragma once
// Streams a demuxer leaves unnamed, or half named, although an installed decoder reads them:
// VP9, HEVC and H.264 under fourccs the AVI demuxer does not know, H.264 in AVI (named, but
// without the stream format its decoder needs), QuickTime's 'avc3' H.264 and 'AVdh' DNxHR,
// 8-bit Cinepak (whose decoder must be told the depth), MPEG audio in QuickTime under the
// Windows style tag "ms\0P".
//
// A small passthrough element, registered in the process's registry, gives such a stream
// the caps its decoder knows. decodebin plugs it as it plugs any parser: the demuxers stay
// as they are, no timing of pad signals matters, and a stream no table row names still
// takes the missing-decoder path.
#include <gst/gst.h>

namespace reelvane::gst {

// Registers the element; call once, after gst_init.
void RegisterStreamNamer();
// Has `decodebin` try the namer first for the streams it names, and never for others.
void PreferStreamNamer(GstElement* decodebin);

} // namespace reelvane::gst
