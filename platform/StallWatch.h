#pragma once
// Tells a stalled play from a slow one or one that shows a long picture. A play has stalled
// when for `bound` nothing has moved: no new picture, and the engine's clock has either
// stood still or run on past the time the next picture (or the end of the play) was due.
// A picture meant to stay long (a still, a slide) is not a stall while the clock is within
// its time, nor is sound going on after a shorter picture has ended.
#include <chrono>
#include <cstdint>
#include <optional>

namespace reelvane {

class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit StallWatch(std::chrono::milliseconds bound) : bound_(bound) {}

    // A play starts (or resumes) at `now`, forwards or backwards, ending at stream time endNs.
    void Start(Clock::time_point now, bool forward, std::int64_t endNs);
    // A picture arrived; the next one is due at stream time nextDueNs, when that is known.
    void Picture(Clock::time_point now, std::optional<std::int64_t> nextDueNs);
    // A look at the engine's clock (nullopt when it gives none). picturesDue: the file has a
    // picture whose stream has not ended. True when the play has stalled.
    bool Stalled(Clock::time_point now, std::optional<std::int64_t> clockNs, bool picturesDue);

    std::chrono::milliseconds Bound() const { return bound_; }

private:
    std::chrono::milliseconds bound_;
    Clock::time_point lastProgress_{};
    std::optional<std::int64_t> lastClockNs_;
    std::optional<std::int64_t> pictureDueNs_;
    bool forward_ = true;
    std::int64_t endNs_ = 0;
};

} // namespace reelvane
