#pragma once
// A picture shown at least twice smaller than its own size is averaged down to that size in
// its own format: each sample shown is the mean of the box of the picture's samples it covers
// (boxes of whole samples, as even as the two sizes allow). Every sample of the picture counts
// in what is shown, as in a smooth scaling, and what is left to do at the small size is the
// conversion of colours.
#include <gst/video/video.h>

namespace reelvane::gst {

// Whether pictures of `format` can be averaged down: every sample 8 bits on a byte of its own
// (planar, semi-planar or packed), no palette, no tiles.
bool CanShrink(const GstVideoFormatInfo* format);

// Whether a picture of its own size shown at another is averaged down to it: at least twice
// smaller along both sides.
bool ShrinksTo(int ownWidth, int ownHeight, int shownWidth, int shownHeight);

// What `in` is once averaged down to `width` x `height`: the same format, colours and pixel
// rate; progressive (the averaging mixes the fields), its pixels as wide as the size makes them.
GstVideoInfo ShrunkInfo(const GstVideoInfo& in, int width, int height);

// Averages `from` down into `to`, a frame of ShrunkInfo(from's info, ...).
void Shrink(const GstVideoFrame& from, GstVideoFrame& to);

} // namespace reelvane::gst
