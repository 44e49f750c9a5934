#pragma once
// Pictures that cannot be decoded whole are never shown. A clip cut without re-encoding starts
// at a picture whose references were cut away; the decoders would show the pictures up to the
// next keyframe (or recovery point) as grey smears. Told not to, they leave them out, and the
// first whole picture stands in for them: at their positions the panel shows it, while the
// positions and the length stay what the file's index says.
#include <gst/gst.h>

namespace reelvane::gst {

// Sets every picture decoder `decodebin` makes to leave out the pictures it cannot decode
// whole.
void ShowWholePicturesOnly(GstElement* decodebin);

} // namespace reelvane::gst
