#pragma once
// The libavcodec side of the decoders of LibavDecoders.h: a decoder opened from the caps the
// stream namer gives, and the element types.
extern "C" {
#include <libavcodec/avcodec.h>
}
#include <gst/gst.h>

#include <memory>

namespace reelvane::gst {

struct ContextFree {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
using LibavContext = std::unique_ptr<AVCodecContext, ContextFree>;

// The decoder the caps name, opened with their size, rate, channels, block size, bits per
// sample, codec data and fourcc; nullptr when there is no such decoder or it will not open.
LibavContext OpenLibavContext(const GstStructure* caps, AVMediaType media);

GType LibavPictureType();
GType LibavSoundType();

} // namespace reelvane::gst
