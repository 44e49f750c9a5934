#pragma once
// Wraps a decoded BGRx sample as a QImage without copying: the image keeps the buffer mapped
// and referenced until the last copy of the image is gone.
#include <QImage>
#include <gst/gst.h>

namespace reelvane::gst {

// A null image when the sample holds no mappable BGRx picture.
QImage ImageOfSample(GstSample* sample);

} // namespace reelvane::gst
