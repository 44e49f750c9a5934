#pragma once
// Decoded pictures as QImages: a BGRx sample wrapped without copying, and a picture of any
// raw format converted to BGRx.
#include <QImage>
#include <QSize>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace reelvane::gst {

// Wraps a decoded BGRx sample as a QImage without copying: the image keeps the buffer mapped
// and referenced until the last copy of the image is gone. A null image when the sample holds
// no mappable BGRx picture.
QImage ImageOfSample(GstSample* sample);

// Converts decoded pictures to BGRx images the way the pipeline's videoconvertscale does, so
// a picture converted here is the same, pixel for pixel, as the one the pipeline shows; at
// their own size or scaled to another. Keeps its converter while the pictures keep their
// format and the size asked for stays.
class BgrxConverter {
public:
    BgrxConverter() = default;
    BgrxConverter(const BgrxConverter&) = delete;
    BgrxConverter& operator=(const BgrxConverter&) = delete;
    ~BgrxConverter();

    // At `size` (an empty size: the picture's own). A null image when the sample holds no
    // mappable raw picture.
    QImage Convert(GstSample* sample, QSize size = QSize());

private:
    GstVideoInfo in_{};
    GstVideoInfo out_{};
    GstVideoConverter* converter_ = nullptr;
};

} // namespace reelvane::gst
