#pragma once
// The libavcodec side of the decoders of LibavDecoders.h: a decoder opened from the caps the
// stream namer gives, and the element types.
#include "platform/gst/LibavLibrary.h"

#include <gst/gst.h>

#include <memory>

namespace reelvane::gst {

struct ContextFree {
    void operator()(AVCodecContext* context) const { libav::Av().avcodec_free_context(&context); }
};
using LibavContext = std::unique_ptr<AVCodecContext, ContextFree>;

// The decoder the caps name, opened with their size, rate, channels, block size, bits per
// sample, codec data and fourcc; nullptr when there is no such decoder or it will not open.
LibavContext OpenLibavContext(const GstStructure* caps, AVMediaType media);

// An open decoder with the packet and the frame it decodes through.
struct LibavDecoding {
    LibavContext context;
    AVPacket* packet = libav::Av().av_packet_alloc();
    AVFrame* frame = libav::Av().av_frame_alloc();

    LibavDecoding() = default;
    LibavDecoding(const LibavDecoding&) = delete;
    LibavDecoding& operator=(const LibavDecoding&) = delete;
    virtual ~LibavDecoding() {
        libav::Av().av_packet_free(&packet);
        libav::Av().av_frame_free(&frame);
    }
    bool Ready() const { return context && packet != nullptr && frame != nullptr; }
};

// An element's metadata and its two pad templates (the caps are taken).
void DescribeLibavElement(GstElementClass* element, const char* name, const char* klass,
                          const char* description, GstCaps* sink, GstCaps* source);

GType LibavPictureType();
GType LibavSoundType();

} // namespace reelvane::gst
