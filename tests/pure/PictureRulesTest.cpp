// The fit rule of the picture panel.
#include "playback/PlaybackRules.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace reelvane;

namespace {

// PanelBottom of the main window: 360 wide with a single border, PanelVideo's top at 5 and
// Panel8's at 255.
constexpr PictureRoom kDesignRoom{360, 358, 250};

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

TEST(FitPicture, PicturesThatFitKeepTheirSizeLargerOnesAreFittedAspectKept) {
    const std::pair<QSize, QSize> cases[] = {
        {{160, 120}, {160, 120}},  // the design's case: PanelVideo 167 x 127 at left 96
        {{320, 240}, {320, 240}},  // fills the design's 326 x 247 panel, and still fits
        {{350, 243}, {350, 243}},  // the largest that fits: PanelVideo 357 x 250
        {{1, 1}, {1, 1}},          //
        {{0, 0}, {0, 0}},          // no picture: the 7 x 7 panel
        {{351, 243}, {350, 242}},  // one column too wide
        {{350, 244}, {349, 243}},  // one row too tall
        {{640, 480}, {324, 243}},  // the height is the bound
        {{1024, 768}, {324, 243}}, //
        {{1920, 1080}, {350, 197}}, {{720, 180}, {350, 88}}, // 87.5 rounds up
        {{100000, 1}, {350, 1}},                             // never below one pixel
        {{1, 100000}, {1, 243}},
    };
    for (const auto& [natural, shown] : cases) {
        EXPECT_EQ(FitPicture(natural, kDesignRoom), shown) << SizeText(natural);
    }
}

TEST(FitPicture, EveryFittedPanelLiesInsideTheRoomAtTheLargestSize) {
    for (int width = 1; width <= 2000; width += 37) {
        for (int height = 1; height <= 1200; height += 29) {
            const QSize natural(width, height);
            const QSize shown = FitPicture(natural, kDesignRoom);
            SCOPED_TRACE(SizeText(natural) + " -> " + SizeText(shown));
            // PanelVideo around the picture, centred as the window centres it.
            const int panelWidth = shown.width() + 7;
            const int left = CenteredLeft(kDesignRoom.outerWidth, panelWidth);
            EXPECT_GE(left, 0);
            EXPECT_LE(left + panelWidth, kDesignRoom.clientWidth);
            EXPECT_LE(shown.height() + 7, kDesignRoom.height);
            if (shown == natural) {
                continue;
            }
            // Scaled: one side at its bound, the aspect kept to within the rounding of the other.
            EXPECT_TRUE(shown.width() == 350 || shown.height() == 243);
            const double exact =
                shown.width() == 350 ? double(height) * 350 / width : double(width) * 243 / height;
            const int other = shown.width() == 350 ? shown.height() : shown.width();
            EXPECT_LE(std::abs(other - exact), 0.5 + (exact < 1 ? 1 : 0));
        }
    }
}

TEST(FitPicture, TheRoomFollowsThePanels) {
    // Without a border the whole width is room; a shorter room fits by height.
    EXPECT_EQ(FitPicture({400, 100}, {360, 360, 250}), QSize(353, 88));
    EXPECT_EQ(FitPicture({160, 120}, {360, 358, 100}), QSize(124, 93));
}

} // namespace
