#pragma once
// A test seam: from the call on, the sound of every engine of the process goes into a
// counting sink in place of the audio output, so a test sees that the sound was decoded and
// how far it reached. The counting sink keeps time as an audio output does.
#include <cstdint>

namespace reelvane::gst {

void CountSoundInsteadOfPlaying();

struct SoundCount {
    std::uint64_t buffers = 0;     // decoded sound buffers that reached the sink
    std::int64_t endNs = 0;        // the latest end time among them
    float peak = 0;                // the largest sample of the latest buffer (1 is full scale)
    std::int64_t largestGapNs = 0; // the longest silence between one buffer and the next
};
SoundCount CountedSound();
void ResetSoundCount();

} // namespace reelvane::gst
