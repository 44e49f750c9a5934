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
    // Backwards the clock runs down from the picture's time: only new pictures count.
    const bool pictureHolds = forward_ && progress.pictureDueNs && progress.clockNs &&
                              *progress.clockNs < *progress.pictureDueNs;
    if (moved || pictureHolds) {
        lastProgress_ = now;
    }
    last_ = progress;
    return now - lastProgress_ >= bound_;
}

} // namespace reelvane
