#pragma once
// The picture turned the way its file says it is meant to be seen: a phone's portrait clip
// stored on its side, a picture stored upside down or mirrored (the track's display matrix,
// which the QuickTime demuxer posts as the "image-orientation" tag). Everything downstream
// of this stage sees the upright picture, so the natural size, the frames kept for steps,
// the panel, the full-screen window and Save BMP all take the upright size and picture.
// Any scaling for the screen belongs after it.
#include <gst/gst.h>

namespace reelvane::gst {

// A new bin (floating) with one sink and one source pad: the decoded picture in, upright out.
// It converts only what the turning cannot take (palette, 15 and 16-bit RGB pictures), and
// passes a picture that needs no turning through untouched. nullptr when an element is
// missing.
GstElement* MakeUpright();

} // namespace reelvane::gst
