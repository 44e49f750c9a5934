// The stall watch: what counts as the engine going on, and when standing still becomes a
// stall.
#include "platform/StallWatch.h"

#include <gtest/gtest.h>

#include <functional>

namespace reelvane {
namespace {

using namespace std::chrono_literals;
using Clock = StallWatch::Clock;

constexpr std::chrono::milliseconds kBound = 4000ms;
constexpr double kSecond = 1e9;

// A play watched every quarter second for `seconds`, the engine's progress at each look given
// by `at(look time since the start)`; returns the time of the stall verdict, or -1 for none.
double StallsAfter(double seconds, const std::function<PlayProgress(double)>& at) {
    StallWatch watch(kBound);
    const Clock::time_point start{};
    watch.Start(start);
    for (double t = 0.25; t <= seconds; t += 0.25) {
        const auto now =
            start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(t));
        if (watch.Stalled(now, at(t))) {
            return t;
        }
    }
    return -1;
}

// A play whose clock runs on from `t` seconds, and nothing else moves.
PlayProgress ClockOnly(double t) {
    PlayProgress progress;
    progress.fileReads = 40;
    progress.decoded = 20;
    progress.pictures = 10;
    progress.runningNs = std::int64_t(t * kSecond);
    return progress;
}

TEST(StallWatch, NothingMovingButTheClockIsAStallOnceTheBoundHasPassed) {
    EXPECT_DOUBLE_EQ(StallsAfter(10, [](double) { return PlayProgress{}; }), 4.0);
    EXPECT_DOUBLE_EQ(StallsAfter(10, ClockOnly), 4.0);
    // Data that lasted until a time the clock has passed holds nothing off.
    EXPECT_DOUBLE_EQ(StallsAfter(10,
                                 [](double t) {
                                     PlayProgress progress = ClockOnly(t);
                                     progress.outputLastsUntilNs = std::int64_t(0.1 * kSecond);
                                     return progress;
                                 }),
                     4.0);
}

TEST(StallWatch, EachSignOfTheEngineGoingOnIsProgress) {
    const struct {
        const char* what;
        std::function<void(PlayProgress&, double)> moves;
    } signs[] = {
        {"reads of the file",
         [](PlayProgress& p, double t) { p.fileReads += std::uint64_t(t * 8); }},
        {"data out of the decoders",
         [](PlayProgress& p, double t) { p.decoded += std::uint64_t(t * 8); }},
        {"pictures on the display",
         [](PlayProgress& p, double t) { p.pictures += std::uint64_t(t * 25); }},
        {"the engine's threads at work half the time",
         [](PlayProgress& p, double t) {
             p.engineWork = std::chrono::nanoseconds(std::int64_t(t * kSecond / 2));
         }},
    };
    for (const auto& sign : signs) {
        SCOPED_TRACE(sign.what);
        EXPECT_EQ(StallsAfter(20,
                              [&](double t) {
                                  PlayProgress progress = ClockOnly(t);
                                  sign.moves(progress, t);
                                  return progress;
                              }),
                  -1);
    }
    // A trickle of work, as an idle audio output costs, is not the engine at work.
    EXPECT_DOUBLE_EQ(StallsAfter(20,
                                 [](double t) {
                                     PlayProgress progress = ClockOnly(t);
                                     progress.engineWork =
                                         std::chrono::nanoseconds(std::int64_t(t * kSecond / 50));
                                     return progress;
                                 }),
                     4.0);
}

TEST(StallWatch, DataWaitingForItsTimeHoldsOffTheVerdictWhileTheClockRunsTowardsIt) {
    // A still, a gap or a held picture lasting until 10 s of running time (forwards and
    // backwards alike, running time only grows): a stall only 4 s after 10 s.
    auto waiting = [](double t) {
        PlayProgress progress = ClockOnly(t);
        progress.outputLastsUntilNs = std::int64_t(10 * kSecond);
        return progress;
    };
    EXPECT_NEAR(StallsAfter(20, waiting), 14.0, 0.25);
    // With the clock standing still (an output that stopped taking data), it holds nothing off.
    EXPECT_DOUBLE_EQ(StallsAfter(20, [&](double) { return waiting(1); }), 4.0);
}

TEST(StallWatch, AStartOrResumeBeginsTheWaitAfresh) {
    StallWatch watch(kBound);
    const Clock::time_point start{};
    watch.Start(start);
    EXPECT_FALSE(watch.Stalled(start + 3s, PlayProgress{}));
    watch.Start(start + 3s); // resumed after a pause
    EXPECT_FALSE(watch.Stalled(start + 6s, PlayProgress{}));
    EXPECT_TRUE(watch.Stalled(start + 7s, PlayProgress{}));
}

} // namespace
} // namespace reelvane
