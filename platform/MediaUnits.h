#pragma once
// Device units: an AVI file counts frames, every other file milliseconds. These rules convert
// between the device's units and the engine's nanoseconds.
#include <QString>
#include <cstdint>

namespace reelvane {

// Whether `path` names an AVI file: the extension of its file-name part, from the name's
// last "." with the dot, is exactly ".avi" or exactly ".AVI". A dot in a folder name does not
// count, and ".Avi" is not AVI. The device counts frames for exactly these files, and the
// window's frame step and readout follow the same test.
bool IsAviFile(const QString& path);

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
