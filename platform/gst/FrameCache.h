#pragma once
// The decoded frames a seek went through on its way from a keyframe to its target, kept by
// stream time, so that a step back onto one of them is shown without the decoder.
//
// Bounded in bytes: the budget is room for `runs` of the longest run of frames one seek has
// decoded since the file was opened (one keyframe interval, as the file shows it): the engine
// keeps two, the interval being walked back through and the one before it, decoded ahead.
// Never more than the cap. Over budget, the frames of earlier runs go first, oldest run and
// oldest frame first; then the current run loses its earliest frames, which a walk back from
// the target reaches last.
//
// No GStreamer here: the engine keeps its samples in it, the tests anything else.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace reelvane::gst {

template <typename Picture> class FrameCache {
public:
    struct Found {
        std::int64_t startNs;
        Picture picture;
    };

    explicit FrameCache(std::size_t capBytes, std::size_t runs = 1)
        : capBytes_(capBytes), runs_(runs) {}

    // The frames added from now on were decoded by a new seek, from its keyframe on.
    void BeginRun() {
        ++run_;
        runBytes_ = 0;
        runStartNs_ = runEndNs_ = 0;
    }

    // Keeps the frame that shows from startNs up to (not including) endNs. A frame kept with
    // the same start is replaced.
    void Add(std::int64_t startNs, std::int64_t endNs, std::size_t bytes, Picture picture) {
        if (endNs <= startNs) {
            return;
        }
        if (const auto old = frames_.find(startNs); old != frames_.end()) {
            bytes_ -= old->second.bytes;
            frames_.erase(old);
        }
        frames_.insert_or_assign(startNs, Entry{endNs, bytes, run_, ++order_, std::move(picture)});
        bytes_ += bytes;
        if (runBytes_ == 0) {
            runStartNs_ = startNs;
            runEndNs_ = endNs;
        }
        runStartNs_ = std::min(runStartNs_, startNs);
        runEndNs_ = std::max(runEndNs_, endNs);
        runBytes_ += bytes;
        longestRunBytes_ = std::max(longestRunBytes_, runBytes_);
        longestRunNs_ = std::max(longestRunNs_, runEndNs_ - runStartNs_);
        Trim();
    }

    // The frame on show at `ns`, if it is kept.
    std::optional<Found> Find(std::int64_t ns) const {
        auto after = frames_.upper_bound(ns);
        if (after == frames_.begin()) {
            return std::nullopt;
        }
        const auto& [startNs, entry] = *std::prev(after);
        if (ns >= entry.endNs) {
            return std::nullopt;
        }
        return Found{startNs, entry.picture};
    }

    // Where the unbroken stretch of kept frames that holds the frame on show at `ns` begins
    // (each frame starting where the one before it ends, give or take half a frame); nullopt
    // when that frame is not kept.
    std::optional<std::int64_t> KeptFrom(std::int64_t ns) const {
        auto after = frames_.upper_bound(ns);
        if (after == frames_.begin() || ns >= std::prev(after)->second.endNs) {
            return std::nullopt;
        }
        auto at = std::prev(after);
        while (at != frames_.begin()) {
            const auto before = std::prev(at);
            const std::int64_t slack = (at->second.endNs - at->first) / 2;
            if (before->second.endNs + slack < at->first) {
                break;
            }
            at = before;
        }
        return at->first;
    }

    void Clear() {
        frames_.clear();
        bytes_ = 0;
        runBytes_ = 0;
    }

    std::size_t Bytes() const { return bytes_; }
    std::size_t Count() const { return frames_.size(); }
    // How much time the longest run spans: a keyframe interval, as the file shows it.
    std::int64_t LongestRunNs() const { return longestRunNs_; }
    std::size_t Budget() const { return std::min(capBytes_, runs_ * longestRunBytes_); }

private:
    struct Entry {
        std::int64_t endNs;
        std::size_t bytes;
        std::uint64_t run;
        std::uint64_t order; // when it was added
        Picture picture;
    };

    void Trim() {
        while (bytes_ > Budget() && !frames_.empty()) {
            auto evict = frames_.begin();
            for (auto it = frames_.begin(); it != frames_.end(); ++it) {
                const bool older = (it->second.run == run_) == (evict->second.run == run_)
                                       ? it->second.order < evict->second.order
                                       : it->second.run != run_;
                if (older) {
                    evict = it;
                }
            }
            bytes_ -= evict->second.bytes;
            frames_.erase(evict);
        }
    }

    std::size_t capBytes_;
    std::size_t runs_;
    std::map<std::int64_t, Entry> frames_; // by start
    std::size_t bytes_ = 0;
    std::uint64_t run_ = 0;
    std::uint64_t order_ = 0;
    std::size_t runBytes_ = 0;
    std::size_t longestRunBytes_ = 0;
    std::int64_t runStartNs_ = 0;
    std::int64_t runEndNs_ = 0;
    std::int64_t longestRunNs_ = 0;
};

} // namespace reelvane::gst
