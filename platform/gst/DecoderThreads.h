#pragma once
// How many threads the picture decoders may use.
#include <gst/gst.h>

namespace reelvane::gst {

// The decoders' own choice is a thread per core, each holding pictures of its own in flight:
// at 1080p on 15 cores that alone is 200 MB. Every thread more costs the playing picture
// memory (some 16 MB at 1080p) and a little CPU per frame, and buys a faster exact seek (the
// decode of a keyframe interval): 113 ms with two threads, 76 ms with four, 65 ms with six at
// 1080p here. Steps back are decoded ahead of the walk, so the seek's speed matters less than
// what playing costs: no decoder of the device gets more than four threads, nor more than
// the cores the program may run on.
unsigned DecoderThreads();
// Gives every picture decoder `decodebin` makes `threads` threads (a reader that must hold little
// memory gives fewer).
void LimitDecoderThreads(GstElement* decodebin, unsigned threads);

} // namespace reelvane::gst
