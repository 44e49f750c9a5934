// The slider's readout text.
#include "playback/PositionReadout.h"

#include <gtest/gtest.h>
#include <limits>

using namespace reelvane;

namespace {

// Positions are frames in the first form and milliseconds in the second. For 61234 ms, one minute
// leaves 1234 ms, shown as 1:01.2 because the rest is cut and not rounded.
TEST(PositionReadout, FramesForAviMinutesSecondsAndTenthsOtherwise) {
    struct Case {
        bool countsFrames;
        std::int32_t position;
        // Positions outside 0 to length are held to the nearer end, so 61 of 50 reads as 50. A
        // length of -1 reads as zero.
        std::int32_t length;
        const char* text;
    };
    const Case cases[] = {
        {true, 0, 50, "Frame 0 of 50"},
        {true, 12, 50, "Frame 12 of 50"},
        {true, 50, 50, "Frame 50 of 50"}, // after play to the end
        {true, 61, 50, "Frame 50 of 50"},
        {true, -3, 50, "Frame 0 of 50"},
        {false, 0, 2000, "0:00.0 / 0:02.0"},
        {false, 1999, 2000, "0:01.9 / 0:02.0"}, // cut, never shown as the end
        {false, 61234, 245000, "1:01.2 / 4:05.0"},
        {false, 3600000, 4503400, "60:00.0 / 75:03.4"}, // minutes go on past the hour
        {false, 5, -1, "0:00.0 / 0:00.0"},
        {false, std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max(),
         "35791:23.6 / 35791:23.6"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PositionReadout(c.countsFrames, c.position, c.length),
                  QString::fromLatin1(c.text))
            << c.position << " of " << c.length;
    }
}

} // namespace
