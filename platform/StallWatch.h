#pragma once
// Tells a stuck engine from a slow or quiet play. A play has stalled when for `bound` nothing
// of the engine's work has moved: no read of the file, nothing out of the decoders, no new
// picture, no data waiting at an output for a time the play's clock is running towards, and
// the engine's threads neither running nor waiting to run. A gap, a still, an empty edit, a
// long decode and a busy machine all move something; the clock alone, which runs on whatever
// the engine does, does not.
#include <chrono>
#include <cstdint>
#include <optional>

namespace reelvane {

// What the engine has done so far, as the watch sees it; the counts run from the open.
struct PlayProgress {
    std::uint64_t fileReads = 0; // reads of the file
    std::uint64_t decoded = 0;   // pictures and sound buffers that reached the outputs
    std::uint64_t pictures = 0;  // pictures the display was handed
    // The running time (the play's clock, both ways) until which the data that reached the
    // outputs lasts: a picture, sound or gap the output waits for the clock to reach.
    std::optional<std::int64_t> outputLastsUntilNs;
    std::optional<std::int64_t> runningNs; // the play's running time now
    // How long the program's threads other than the window's have run or waited to run.
    std::chrono::nanoseconds engineWork{0};
};

class StallWatch {
public:
    using Clock = std::chrono::steady_clock;

    explicit StallWatch(std::chrono::milliseconds bound) : bound_(bound) {}

    // A play starts, or resumes, at `now`.
    void Start(Clock::time_point now);
    // A look at the engine: true when the play has stalled.
    bool Stalled(Clock::time_point now, const PlayProgress& progress);

    std::chrono::milliseconds Bound() const { return bound_; }

    // The share of the time between two looks the engine's threads must have run or waited
    // to run for that to count as work: far above what an idle audio output costs, far below
    // what a decoder that has been given a processor, or waits for one, spends.
    static constexpr double kWorkingShare = 0.125;

private:
    std::chrono::milliseconds bound_;
    Clock::time_point lastProgress_{};
    Clock::time_point lastLook_{};
    std::optional<PlayProgress> last_;
};

} // namespace reelvane
