#include "platform/StallWatch.h"

namespace reelvane {

void StallWatch::Start(Clock::time_point now, bool forward, std::int64_t endNs) {
    lastProgress_ = now;
    lastClockNs_.reset();
    pictureDueNs_.reset();
    forward_ = forward;
    endNs_ = endNs;
}

void StallWatch::Picture(Clock::time_point now, std::optional<std::int64_t> nextDueNs) {
    lastProgress_ = now;
    pictureDueNs_ = nextDueNs;
}

bool StallWatch::Stalled(Clock::time_point now, std::optional<std::int64_t> clockNs,
                         bool picturesDue) {
    if (clockNs && clockNs != lastClockNs_) {
        lastClockNs_ = clockNs;
        // Backwards the clock runs down and there is nothing to be late for: moving is enough.
        const bool late =
            forward_ &&
            ((picturesDue && pictureDueNs_ && *clockNs > *pictureDueNs_) || *clockNs > endNs_);
        if (!late) {
            lastProgress_ = now;
        }
    }
    return now - lastProgress_ >= bound_;
}

} // namespace reelvane
