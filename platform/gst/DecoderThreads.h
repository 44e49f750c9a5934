#pragma once
// How many threads the picture decoders may use.
#include <gst/gst.h>

namespace reelvane::gst {

// The decoders' own choice is a thread per core, each holding pictures of its own in flight:
// at 1080p on 15 cores that alone is 200 MB. Past six threads an exact seek (the decode of
// a keyframe interval) gets no faster on these machines, so no decoder of the device gets more
// than six, nor more than there are cores.
unsigned DecoderThreads();
// Gives every picture decoder `decodebin` makes `threads` threads (a reader that must hold little
// memory gives fewer).
void LimitDecoderThreads(GstElement* decodebin, unsigned threads);

} // namespace reelvane::gst
