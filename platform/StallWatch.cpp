#include "platform/StallWatch.h"

namespace reelvane {

void StallWatch::Start(Clock::time_point now, bool forward) {
    lastProgress_ = now;
    last_.reset();
    forward_ = forward;
}

bool StallWatch::Stalled(Clock::time_point now, const PlayProgress& progress) {
    const bool moved = last_ && (progress.pictures != last_->pictures ||
                                 progress.soundBuffers != last_->soundBuffers);
    // A picture meant to stay holds while the clock runs on within its time. Backwards the
    // clock runs down from the picture's time: only new pictures count.
    const bool clockRuns = last_ && progress.clockNs && progress.clockNs != last_->clockNs;
    const bool pictureHolds = forward_ && clockRuns && progress.pictureDueNs &&
                              *progress.clockNs < *progress.pictureDueNs;
    if (moved || pictureHolds) {
        lastProgress_ = now;
    }
    last_ = progress;
    return now - lastProgress_ >= bound_;
}

} // namespace reelvane
