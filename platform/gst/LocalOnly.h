#pragma once
// GStreamer set-up for a device that reads local files only.
#include <gst/gst.h>

namespace reelvane::gst {

// Initialises GStreamer once per process and removes from the registry every element that
// could reach a network or another file (sources other than filesrc, network elements,
// adaptive streaming demuxers), so no pipeline of this process can plug one. Registers the
// program's own stream namer (StreamNames.h).
void EnsureInitialised();

// Connects decodebin's autoplug-select so that it skips the same factories the registry no
// longer holds (a second guard, should an element be registered after start-up).
void GuardDecodebin(GstElement* decodebin);

} // namespace reelvane::gst
