#pragma once
// Device units: an AVI file counts frames, every other file milliseconds. These rules convert
// between the device's units and the engine's nanoseconds.
#include <QString>
#include <cstdint>

namespace reelvane {

// True when the file name's extension is exactly ".avi" or ".AVI" (case-sensitive: ".Avi" is
// not an AVI file for the device).
bool IsAviFileName(const QString& path);

struct MediaUnits {
    bool countsFrames = false;
    // Frame rate of the picture; a file without one (sound only) uses 25 frames per second.
    int framesPerSecondNum = 25;
    int framesPerSecondDen = 1;

    std::int64_t FrameNs() const;
    // Start of position `position` in nanoseconds.
    std::int64_t ToNs(std::int32_t position) const;
    // The position a stream time falls on: the frame, or the millisecond, rounded to nearest.
    std::int32_t FromNs(std::int64_t ns) const;
};

} // namespace reelvane
