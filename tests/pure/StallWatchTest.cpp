// The stall watch: what counts as going on, and when standing still becomes a stall.
#include "platform/StallWatch.h"

#include <gtest/gtest.h>

namespace reelvane {
namespace {

using namespace std::chrono_literals;
using Clock = StallWatch::Clock;

constexpr std::chrono::milliseconds kBound = 4000ms;
constexpr std::int64_t kSecond = 1'000'000'000;

// A play watched every quarter second for `seconds`, the engine's progress at each look given
// by `at(look time since the start)`; returns the time of the stall verdict, or -1 for none.
template <typename Progress> double StallsAfter(bool forward, double seconds, Progress at) {
    StallWatch watch(kBound);
    const Clock::time_point start{};
    watch.Start(start, forward);
    for (double t = 0.25; t <= seconds; t += 0.25) {
        const auto now =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
        if (watch.Stalled(now, at(t))) {
            return t;
        }
    }
    return -1;
}

PlayProgress Still(std::uint64_t pictures = 10, std::uint64_t sound = 0) {
    return PlayProgress{pictures, sound, std::nullopt, std::nullopt};
}

TEST(StallWatch, NothingComingThroughIsAStallAfterTheBound) {
    // Nothing at all: the verdict comes once the bound has passed, not before.
    EXPECT_DOUBLE_EQ(StallsAfter(true, 10, [](double) { return Still(); }), 4.0);
    // A clock that runs on alone (the sink waiting on a time that never comes) changes nothing.
    EXPECT_DOUBLE_EQ(StallsAfter(true, 10,
                                 [](double t) {
                                     PlayProgress p = Still();
                                     p.clockNs = std::int64_t(t * kSecond);
                                     return p;
                                 }),
                     4.0);
}

TEST(StallWatch, PicturesOrSoundComingThroughAreNoStall) {
    // A picture every 40 ms (seen as a count going up at each look).
    EXPECT_EQ(StallsAfter(true, 20, [](double t) { return Still(std::uint64_t(t * 25)); }), -1);
    // A picture track that ended while the sound goes on.
    EXPECT_EQ(StallsAfter(true, 20, [](double t) { return Still(10, std::uint64_t(t * 20)); }), -1);
    // Backwards too.
    EXPECT_EQ(StallsAfter(false, 20, [](double t) { return Still(std::uint64_t(t * 25)); }), -1);
}

TEST(StallWatch, APictureMeantToStayHoldsOffTheVerdictUntilItsTimeIsUp) {
    // One still picture meant for 10 s, the clock running: a stall only 4 s after 10 s.
    auto slide = [](double t) {
        PlayProgress p = Still(1);
        p.pictureDueNs = 10 * kSecond;
        p.clockNs = std::int64_t(t * kSecond);
        return p;
    };
    EXPECT_NEAR(StallsAfter(true, 20, slide), 14.0, 0.25);
    // The same picture with the clock standing still holds off nothing.
    EXPECT_DOUBLE_EQ(StallsAfter(true, 20,
                                 [](double) {
                                     PlayProgress p = Still(1);
                                     p.pictureDueNs = 10 * kSecond;
                                     p.clockNs = kSecond;
                                     return p;
                                 }),
                     4.0);
    // Backwards a picture's time says nothing: only new pictures count.
    EXPECT_DOUBLE_EQ(StallsAfter(false, 20, slide), 4.0);
}

TEST(StallWatch, AStartOrResumeBeginsTheWaitAfresh) {
    StallWatch watch(kBound);
    const Clock::time_point start{};
    watch.Start(start, true);
    EXPECT_FALSE(watch.Stalled(start + 3s, Still()));
    watch.Start(start + 3s, true); // resumed after a pause
    EXPECT_FALSE(watch.Stalled(start + 6s, Still()));
    EXPECT_TRUE(watch.Stalled(start + 7s, Still()));
}

} // namespace
} // namespace reelvane
