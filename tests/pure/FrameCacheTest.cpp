// The decoded-frame cache's rules: which frame a time finds, and what the byte budget keeps.
#include "platform/gst/FrameCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using reelvane::gst::FrameCache;

namespace {

constexpr std::int64_t kFrameNs = 40;

// Adds frames first..last (frame n shows from n * 40 to n * 40 + 40) as one run of 10-byte
// frames, each carrying its own number.
void AddRun(FrameCache<int>& cache, int first, int last) {
    cache.BeginRun();
    for (int frame = first; frame <= last; ++frame) {
        cache.Add(frame * kFrameNs, frame * kFrameNs + kFrameNs, 10, frame);
    }
}

// The frames kept, in time order.
std::vector<int> Kept(const FrameCache<int>& cache, int upTo = 60) {
    std::vector<int> frames;
    for (int frame = 0; frame <= upTo; ++frame) {
        if (const auto found = cache.Find(frame * kFrameNs)) {
            frames.push_back(found->picture);
        }
    }
    return frames;
}

TEST(FrameCache, ATimeFindsTheFrameOnShowThenOrNothing) {
    FrameCache<int> cache(1000);
    cache.BeginRun();
    cache.Add(0, 40, 10, 0);
    cache.Add(40, 80, 10, 1);
    cache.Add(120, 160, 10, 3); // frame 2 was never decoded
    const std::pair<std::int64_t, int> cases[] = {
        {0, 0},   {39, 0},  {40, 1},   {79, 1},   {120, 3},   {159, 3}, // inside a kept frame
        {-1, -1}, {80, -1}, {119, -1}, {160, -1}, {1000, -1},           // before, in the gap, after
    };
    for (const auto& [ns, frame] : cases) {
        const auto found = cache.Find(ns);
        EXPECT_EQ(found ? found->picture : -1, frame) << "at " << ns;
        if (found) {
            EXPECT_EQ(found->startNs, frame * kFrameNs) << "at " << ns;
        }
    }
}

TEST(FrameCache, TheBudgetIsTheLongestRunAndEarlierRunsGoFirst) {
    FrameCache<int> cache(1000);
    AddRun(cache, 24, 25); // a seek onto a keyframe, and the frame after it
    EXPECT_EQ(cache.Budget(), 20u);
    AddRun(cache, 12, 24); // a step back into the previous keyframe interval
    EXPECT_EQ(cache.Budget(), 130u);
    EXPECT_EQ(Kept(cache), (std::vector<int>{12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24}))
        << "frame 25 of the earlier run went; 24 was decoded again in this one";
    EXPECT_EQ(cache.Bytes(), 130u);
    AddRun(cache, 0, 5); // half of the next interval back: room is made from the oldest
    EXPECT_EQ(Kept(cache), (std::vector<int>{0, 1, 2, 3, 4, 5, 18, 19, 20, 21, 22, 23, 24}));
    AddRun(cache, 30, 36); // a jump ahead: the oldest run goes before the one after it
    EXPECT_EQ(Kept(cache), (std::vector<int>{0, 1, 2, 3, 4, 5, 30, 31, 32, 33, 34, 35, 36}));
    EXPECT_EQ(cache.Bytes(), 130u);
}

// Room for two intervals: walking back, the interval decoded ahead joins the one being walked
// through, and the next one decoded ahead pushes out the one the walk has left.
TEST(FrameCache, WithRoomForTwoRunsTheIntervalBehindTheWalkGoesFirst) {
    FrameCache<int> cache(1000, 2);
    AddRun(cache, 24, 35); // the interval being walked back through
    EXPECT_EQ(cache.KeptFrom(30 * kFrameNs), 24 * kFrameNs);
    AddRun(cache, 12, 23); // the one before it, decoded ahead
    EXPECT_EQ(cache.Budget(), 240u);
    EXPECT_EQ(cache.LongestRunNs(), 12 * kFrameNs);
    EXPECT_EQ(cache.KeptFrom(30 * kFrameNs), 12 * kFrameNs) << "one unbroken stretch now";
    AddRun(cache, 0, 11);
    EXPECT_EQ(Kept(cache), (std::vector<int>{0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                             12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23}));
    EXPECT_EQ(cache.KeptFrom(20 * kFrameNs + 39), 0);
    EXPECT_EQ(cache.KeptFrom(24 * kFrameNs), std::nullopt);
    cache.BeginRun();
    cache.Add(30 * kFrameNs, 31 * kFrameNs, 10, 30); // a gap before it: a stretch of its own
    EXPECT_EQ(cache.KeptFrom(30 * kFrameNs + 1), 30 * kFrameNs);
}

TEST(FrameCache, AtTheCapARunKeepsItsLatestFrames) {
    FrameCache<int> cache(50);
    AddRun(cache, 0, 11); // a long interval: only the five frames before the target fit
    EXPECT_EQ(cache.Budget(), 50u);
    EXPECT_EQ(Kept(cache), (std::vector<int>{7, 8, 9, 10, 11}));
    EXPECT_EQ(cache.Bytes(), 50u);
    cache.Clear();
    EXPECT_EQ(Kept(cache), std::vector<int>{});
    EXPECT_EQ(cache.Bytes(), 0u);
}

TEST(FrameCache, AFrameDecodedAgainReplacesItsCopy) {
    FrameCache<std::string> cache(1000);
    cache.BeginRun();
    cache.Add(0, 40, 10, "first");
    cache.Add(0, 40, 12, "again");
    cache.Add(40, 40, 10, "no time on show"); // nothing to find it by
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Bytes(), 12u);
    EXPECT_EQ(cache.Find(20)->picture, "again");
}

} // namespace
