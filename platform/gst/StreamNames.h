#pragma once
// Streams a demuxer leaves unnamed, or half named, although an installed decoder reads them:
// VP9 and HEVC in AVI (fourccs the AVI demuxer does not know), H.264 in AVI (named, but
// without the stream format its decoder needs), MPEG audio in QuickTime under the Windows
// style tag "ms\0P".
//
// A small passthrough element, registered in the process's registry, gives such a stream
// the caps its decoder knows. decodebin plugs it as it plugs any parser: the demuxers stay
// as they are, no timing of pad signals matters, and a stream no table row names still
// takes the missing-decoder path.
namespace reelvane::gst {

// Registers the element; call once, after gst_init.
void RegisterStreamNamer();

} // namespace reelvane::gst
