#pragma once
// The audio output sound plays through.
#include <gst/gst.h>

namespace reelvane::gst {

// A new audio output element, already opened (ready), or nullptr when none can be made.
//
// autoaudiosink tries every output in turn on each open: on a machine without a sound server
// the failed attempts (PulseAudio, JACK, OSS) cost each open about 8 ms before the silent
// stand-in takes over. The output it chose is remembered and made directly from then on, as
// long as it still opens; the silent stand-in is remembered for a while only, so a sound
// server started later is found at a later open.
GstElement* MakeAudioOutput();

} // namespace reelvane::gst
