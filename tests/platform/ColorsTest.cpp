/*
 * Checks the numbers RGB packs and the QColor that ToQColor gives for named, packed and system
 * colours.
 */
#include "platform/Colors.h"

#include <gtest/gtest.h>

using namespace reelvane;

TEST(Colors, FixedAndSystemValuesResolve) {
    const QPalette palette = ClassicPalette();
    // Red is the lowest byte: 0 + 64 * 256 + 128 * 65536 = 8404992.
    EXPECT_EQ(RGB(0, 64, 128), 8404992u);
    EXPECT_EQ(RGB(160, 160, 160), 10526880u);
    EXPECT_EQ(ToQColor(clNavy, palette), QColor(0, 0, 128));
    EXPECT_EQ(ToQColor(RGB(1, 2, 3), palette), QColor(1, 2, 3));
    EXPECT_EQ(ToQColor(clBtnFace, palette), QColor(192, 192, 192));
    EXPECT_EQ(ToQColor(clBtnShadow, palette), QColor(128, 128, 128));
    EXPECT_EQ(ToQColor(clBtnHighlight, palette), QColor(255, 255, 255));
    EXPECT_EQ(ToQColor(clWindow, palette), QColor(255, 255, 255));
}
