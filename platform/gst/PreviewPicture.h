#pragma once
// The picture's way through the slider preview's pipeline (PreviewReader.h): decoded and turned
// upright as the device does it (FileDecoding.h), then scaled down to the preview's size,
// PreviewPictureSize of the upright picture, and only then converted to BGRx, so the costly
// work is done at the small size; into an appsink that holds one picture.
#include "platform/StreamHeaders.h"

#include <gst/gst.h>

namespace reelvane::gst {

// Links the decoded picture on `pad` (decodebin's) that way into `pipeline`, whose decoding read
// `headers`; on the streaming thread of decodebin's no-more-pads. The appsink (a reference of
// the caller's own), or nullptr, and nothing linked, when an element is missing.
GstElement* LinkPreviewPicture(GstElement* pipeline, GstPad* pad, const StreamHeaders& headers);

} // namespace reelvane::gst
