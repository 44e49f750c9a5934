#pragma once
// How this program decodes a local file, in every pipeline that shows its pictures: the
// device's (EnginePrepare.cpp) and the slider preview's reader (PreviewReader.cpp), so that a
// preview shows a frame as the panel does. filesrc ! decodebin under the local-only rules
// (LocalOnly.h); the file's own headers (StreamHeaders.h) for the stream namer, which decodebin
// tries first for the streams it names (StreamNames.h), and their corrections put into what is
// read; the picture decoders' threads limited and their broken pictures left out
// (DecoderThreads.h, WholePictures.h); the AVI demuxer's key-frame times mended. Then the way
// of the decoded picture into the upright stage (Upright.h), through the namer where an
// uncompressed AVI picture needs its palette, with square pixels where its caps give them no
// shape. What comes after the upright stage (conversion, scaling, the sink) is each
// pipeline's own.
//
// Threads: the set-up runs on the thread that builds the pipeline, before it leaves NULL. The
// probes and handlers it adds run on GStreamer's streaming threads and read only the headers:
// the corrections on the thread that reads the file (typefind's, then the demuxer's), the
// mending of key-frame times on the demuxer's, decodebin's autoplug-select, autoplug-sort and
// deep-element-added on the thread whose stream decodebin plugs for, the squaring of pixels on
// the thread that drives the picture decoder.
#include "platform/StreamHeaders.h"
#include "platform/gst/DecoderThreads.h"

#include <QByteArray>
#include <QString>

#include <gst/gst.h>

namespace reelvane::gst {

// The headers of the file at `path`, and into `start` (when given) its first 4 KB; none when it
// cannot be read (the demuxer then says why).
StreamHeaders ReadHeadersOf(const QString& path, QByteArray* start = nullptr);

struct FileDecoding {
    GstElement* source = nullptr;    // filesrc, in the pipeline
    GstElement* decodebin = nullptr; // in the pipeline, fed by `source`
};

// Adds filesrc ! decodebin reading `path` to `pipeline`, set up as above, with
// `decoderThreads` for each picture decoder (DecoderThreads.h). `headers` (ReadHeadersOf) must not
// change and must outlive the pipeline. Both nullptr, and nothing added, when an element is
// missing.
FileDecoding AddFileDecoding(GstElement* pipeline, const QString& path,
                             const StreamHeaders& headers, DecoderThreadCounts decoderThreads);

// Adds `upright` (made by MakeUpright) to `pipeline`, links it on to `next` (the first element
// of the pipeline's own picture chain, in the pipeline and in its state already, which takes
// any raw picture), brings it to the pipeline's state and feeds it the decoded picture on `pad`
// (decodebin's), through the stream namer where an uncompressed AVI picture needs the palette
// of the file's headers; a picture without a pixel shape enters it with square pixels. On the
// streaming thread of decodebin's pad-added or no-more-pads.
void LinkThroughUpright(GstElement* pipeline, GstPad* pad, GstElement* upright, GstElement* next,
                        const StreamHeaders& headers);

// The caps of a stream's pad: its current caps, else what it can give (a new reference).
// Whether a stream of caps named `media` is a picture (video or image).
GstCaps* PadCaps(GstPad* pad);
bool IsPicture(const gchar* media);
// Whether `element` is a demuxer, and whether it is the AVI demuxer.
bool IsDemuxer(GstElement* element);
bool IsAviDemuxer(GstElement* element);

} // namespace reelvane::gst
