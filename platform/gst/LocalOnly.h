#pragma once
// GStreamer set-up for a device that reads local files only.
#include <gst/gst.h>

namespace reelvane::gst {

// Initialises GStreamer once per process and removes from the registry every element that
// could reach a network or another file (sources other than filesrc, network elements,
// adaptive streaming demuxers), so no pipeline of this process can plug one. Registers the
// program's own stream namer (StreamNames.h).
void EnsureInitialised();

// True for factories decodebin must never plug: klass Source, Network or Adaptive.
bool IsForbiddenFactory(GstElementFactory* factory);

// Connects decodebin's autoplug-select so that forbidden factories are skipped.
void GuardDecodebin(GstElement* decodebin);

} // namespace reelvane::gst
