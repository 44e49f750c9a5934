#pragma once
// Decoded pictures as QImages: a BGRx sample wrapped without copying, and a picture of any
// raw format converted to BGRx, at its own size or at the size it is shown.
#include <QImage>
#include <QSize>
#include <gst/gst.h>
#include <gst/video/video.h>

namespace reelvane::gst {

// Wraps a decoded BGRx sample as a QImage without copying: the image keeps the buffer mapped
// and referenced until the last copy of the image is gone. A null image when the sample holds
// no mappable BGRx picture.
QImage ImageOfSample(GstSample* sample);

// Converts decoded pictures to BGRx images, at their own size or scaled smoothly to another.
// Every picture the engine shows or saves is converted by one of these (the pictures played,
// the kept frames stepped onto, the frame saved), so a picture is the same, pixel for pixel,
// whichever way it came. A picture shown at least twice smaller is averaged down to the size
// shown in its own format first (BoxShrink.h), and only then converted, at the small size.
// Keeps its converter, and a pool of the images' pixels, while the pictures keep their format
// and the size asked for stays.
class BgrxConverter {
public:
    // The threads one picture's conversion is shared out to: they share out the lines and
    // change no pixel. One where CPU time counts more than the time to the picture.
    explicit BgrxConverter(unsigned threads = 1);
    // As many threads as help a picture wanted at once (a step, a saved frame): at most four.
    static unsigned QuickThreads();
    BgrxConverter(const BgrxConverter&) = delete;
    BgrxConverter& operator=(const BgrxConverter&) = delete;
    ~BgrxConverter();

    // At `size` (an empty size: the picture's own). A null image when the sample holds no
    // mappable raw picture.
    QImage Convert(GstSample* sample, QSize size = QSize());

private:
    bool Prepare(const GstVideoInfo& in, QSize wanted);
    void Release();

    unsigned threads_;
    GstVideoInfo in_{};
    GstVideoInfo out_{};
    // The picture averaged down to the size shown, in its own format, before it is converted;
    // nullptr when the converter scales it.
    GstVideoInfo shrunkInfo_{};
    GstBuffer* shrunk_ = nullptr;
    GstVideoConverter* converter_ = nullptr;
    // The images' pixels: an image gives its buffer back when its last copy is gone, so a
    // play does not map fresh memory for every picture.
    GstBufferPool* pool_ = nullptr;
};

} // namespace reelvane::gst
