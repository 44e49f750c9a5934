#pragma once
// Tells a stalled play from a slow one. A play has stalled when for `bound` nothing has come
// through: no new picture and no sound. A picture meant to stay long (a still, a slide, a
// gap in the picture track) holds off the verdict while the engine's clock is within its
// time; a picture track that ended before the sound is no stall while the sound goes on.
#include <chrono>
#include <cstdint>
#include <optional>

namespace reelvane {

// What the engine has done so far, as the watch sees it.
struct PlayProgress {
    std::uint64_t pictures = 0;     // pictures decoded since the open
    std::uint64_t soundBuffers = 0; // sound buffers that reached the output since the open
    // Until when (stream time) the latest picture, or a gap in the picture track, lasts;
    // nullopt when unknown, and once the picture track has ended.
    std::optional<std::int64_t> pictureDueNs;
    std::optional<std::int64_t> clockNs; // the engine's position
};

class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit StallWatch(std::chrono::milliseconds bound) : bound_(bound) {}

    // A play starts, or resumes, at `now`.
    void Start(Clock::time_point now, bool forward);
    // A look at the engine: true when the play has stalled.
    bool Stalled(Clock::time_point now, const PlayProgress& progress);

    std::chrono::milliseconds Bound() const { return bound_; }

private:
    std::chrono::milliseconds bound_;
    Clock::time_point lastProgress_{};
    std::optional<PlayProgress> last_;
    bool forward_ = true;
};

} // namespace reelvane
