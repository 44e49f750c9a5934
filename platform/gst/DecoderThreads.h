#pragma once
// How many threads the picture decoders may use.
#include <gst/gst.h>

namespace reelvane::gst {

// The decoders' own choice is a thread per core, each holding pictures of its own in flight:
// at 1080p on 15 cores that alone is 200 MB. Past six threads an exact seek (the decode of
// a keyframe interval) gets no faster on these machines, so no decoder `decodebin` makes gets
// more than six, nor more than the cores the program may run on.
unsigned DecoderThreads();
void LimitDecoderThreads(GstElement* decodebin);

} // namespace reelvane::gst
