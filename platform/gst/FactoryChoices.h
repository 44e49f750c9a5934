#pragma once
// Which elements decodebin plugs for a stream.
//
// Which elements can take a stream, worked out once for each kind of stream and remembered for
// the process. For every stream it meets (the file itself, each demuxed stream, each parser's
// output) decodebin filters every decoder, demuxer and parser in the registry by its caps:
// about a fifth of a millisecond each time, three to five times an open, the same answer every
// time for the same kind of stream. The answer depends on the caps alone, not on the buffers
// they carry (a stream's codec data, its headers), which are left out of what is remembered.
// The registry's own order and every later choice stay decodebin's: it still sorts the list
// (autoplug-sort) and asks before it plugs each element (autoplug-select).
#include <gst/gst.h>

namespace reelvane::gst {

// Makes `decodebin` take the elements that can take a stream from what is remembered.
void RememberFactoryChoices(GstElement* decodebin);

// Makes `decodebin` leave the AAC parser out where the container hands over AAC framed and
// described already (raw frames with their codec data, as QuickTime and MP4 files carry it):
// the decoder takes that as it is, and the parser would only cost the open its set-up and a
// round of caps before the first sound (half a millisecond). AAC in any other form (ADTS, or
// without codec data) is parsed as before.
void LeaveOutNeedlessParsers(GstElement* decodebin);

// Makes `decodebin` hand over AAC that comes framed and described (as above) still coded,
// where an installed decoder takes it: the engine links that decoder itself, made while the
// file prerolls, instead of decodebin plugging it on the demuxer's thread before the demuxer
// hands over the first picture (about a third of a millisecond of an open).
void LeaveDescribedAacCoded(GstElement* decodebin);

// The factory of the decoder decodebin would plug for `caps` (the first by rank that decodes
// them) when they are AAC framed and described, else nullptr. On any thread.
GstElementFactory* DescribedAacDecoder(GstCaps* caps);

// Caps of AAC framed and described as the QuickTime demuxer gives it (stereo at 44.1 kHz), for
// choosing its decoder before the demuxer has said. A new reference.
GstCaps* DescribedAacCaps();

} // namespace reelvane::gst
