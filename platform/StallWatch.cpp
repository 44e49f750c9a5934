/*
 * Judges a play by comparing each look at its progress with the look before, and calls it stalled
 * once nothing has moved for the whole bound. Start must come first, so that the time without
 * progress is counted from the play's start.
 */
#include "platform/StallWatch.h"

namespace reelvane {

void StallWatch::Start(Clock::time_point now) {
    lastProgress_ = now;
    lastLook_ = now;
    last_.reset();
}

bool StallWatch::Stalled(Clock::time_point now, const PlayProgress& progress) {
    bool moved = false;
    // The first look after Start has nothing to compare with and only sets the baseline.
    if (last_) {
        const bool dataMoved = progress.fileReads != last_->fileReads ||
                               progress.decoded != last_->decoded ||
                               progress.pictures != last_->pictures;
        // Data that lasts until a time the clock is running towards: the output waits for it.
        const bool clockRuns = progress.runningNs && progress.runningNs != last_->runningNs;
        const bool waitsForItsTime = clockRuns && progress.outputLastsUntilNs &&
                                     *progress.runningNs < *progress.outputLastsUntilNs;
        const auto sinceLastLook = now - lastLook_;
        // Looks 200 ms apart need at least 25 ms of engine work between them.
        const bool working =
            sinceLastLook.count() > 0 &&
            double((progress.engineWork - last_->engineWork).count()) >=
                kWorkingShare *
                    double(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceLastLook)
                               .count());
        moved = dataMoved || waitsForItsTime || working;
    }
    if (moved) {
        lastProgress_ = now;
    }
    last_ = progress;
    lastLook_ = now;
    return now - lastProgress_ >= bound_;
}

} // namespace reelvane
