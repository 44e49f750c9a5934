#pragma once
// How many threads the picture decoders may use.
#include "platform/StreamHeaders.h"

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
// The threads for the pictures of a file: as few as play it in time with room to spare. Every
// thread beyond the first costs the playing picture CPU (at 1080p H.264 in the panel some 3%
// more per frame with two than with one, 7% with four) and memory, and buys a faster seek and
// a decode ahead of a walk back that keeps up: one thread decodes a 1080p H.264 picture in 12
// to 17 ms here, which leaves a slower processor no room at 25 frames a second, and decodes a
// keyframe interval in 160 ms, two in 100. So a file gets a thread for each 1280 x 720 at 30
// frames a second it shows (1080p at 25 gets two), up to DecoderThreads(). A file whose size or
// rate its headers do not give gets DecoderThreads().
unsigned DecoderThreads(const StreamHeaders& headers);

// The threads a file's H.264 or HEVC decoder starts with, and those it goes on with.
struct DecoderThreadCounts {
    unsigned open = 1;
    unsigned play = 1;
};
// The first picture of an H.264 file comes out of libav's decoder only once the pictures its
// headers say may be shown before it (two for x264's files) and a packet for each thread have
// gone in: with two threads at 1080p that is two pictures' decode in a row, with four little
// more than one. So a file whose pictures are 1280 x 720 or bigger opens with DecoderThreads()
// and plays with DecoderThreads(headers); libav fixes the count when the decoder opens, so the
// decoder is opened again with the playing count at its first flush or its second keyframe,
// where no picture depends on one before.
DecoderThreadCounts DecoderThreadsFor(const StreamHeaders& headers);
// Gives every picture decoder `decodebin` makes threads.play threads; an H.264 or HEVC decoder
// starts with threads.open (a reader that must hold little memory gives fewer).
void LimitDecoderThreads(GstElement* decodebin, DecoderThreadCounts threads);

} // namespace reelvane::gst
