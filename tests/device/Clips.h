#pragma once
// The generated clips with a picture, as the device sees them: 50 frames at 25 per second,
// counted in frames for AVI files and in milliseconds (40 per frame) otherwise.
#include <QString>
#include <cstdint>
#include <ostream>

namespace reelvane::test {

struct VideoClip {
    const char* name;
    bool countsFrames;

    std::int32_t Length() const { return countsFrames ? 50 : 2000; }
    // The device position of frame `frame`.
    std::int32_t PositionOf(int frame) const { return countsFrames ? frame : frame * 40; }
    // One frame step of the program: a frame for AVI, 80 units for other files.
    std::int32_t FrameStep() const { return countsFrames ? 1 : 80; }
    // The frame a position falls in.
    int FrameAt(std::int32_t position) const { return countsFrames ? position : position / 40; }
};

inline void PrintTo(const VideoClip& clip, std::ostream* out) {
    *out << clip.name;
}

inline constexpr VideoClip kVideoClips[] = {
    {"mjpeg.avi", true}, {"cinepak.avi", true}, {"msvideo1.avi", true}, {"raw.avi", true},
    {"sound.avi", true}, {"h264.mov", false},   {"mjpeg.mov", false},
};

} // namespace reelvane::test
