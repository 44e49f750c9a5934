// The pure value model and geometry, including the layouts the mappings have no answer for.
#include "controls/SliderGeometry.h"

#include <gtest/gtest.h>

using namespace reelvane;

namespace {

// The fields are width 181, height 13, track width 10, thumb length 11, orientation, then Minimum
// 0 and Maximum 500. The thumb can travel 181 - 11 = 170 pixels, so a pixel is worth 500 / 170,
// about 2.94 values; the numbers expected below rest on that ratio.
TSliderLayout Slider1Layout() {
    return {181, 13, 10, 11, slHoriz, 0, 500};
}

} // namespace

TEST(SliderGeometry, ClampFollowsMinimumFirstEvenWhenBoundsAreCrossed) {
    struct Case {
        // Wider than the bounds on purpose: narrowed to 16 bits first, 100000 would become -31072
        // and clamp to 0 instead of 500.
        std::int32_t v;
        std::int16_t minimum, maximum, expected;
    };
    const Case cases[] = {
        {250, 0, 500, 250},
        {-5, 0, 500, 0},
        {600, 0, 500, 500},
        {-32768, -32768, 32767, -32768},
        {100000, 0, 500, 500},
        {-100000, 0, 500, 0},
        // Minimum above Maximum: below Minimum gives Minimum, anything else Maximum.
        {100, 600, 500, 600},
        {550, 600, 500, 600},
        {600, 600, 500, 500},
        {700, 600, 500, 500},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ClampSliderValue(c.v, c.minimum, c.maximum), c.expected)
            << c.v << " in " << c.minimum << ".." << c.maximum;
    }
}

// Value 250 is half the range, so the thumb starts at 170 * 250 / 500 = 85 and ends before 96.
// Right and bottom edges are exclusive. The track is 10 high in 13 pixels; the odd spare pixel
// goes below it, since (13 - 10) / 2 truncates to 1.
TEST(SliderGeometry, TrackAndThumbOfTheMainWindowsSlider) {
    const TSliderLayout layout = Slider1Layout();
    EXPECT_EQ(SliderTravel(layout), 170);
    EXPECT_EQ(TrackRectFor(layout), (TSliderRect{0, 1, 181, 11}));
    EXPECT_EQ(ThumbRectFor(layout, 250), (TSliderRect{85, 0, 96, 13}));
    EXPECT_EQ(ThumbBufferSize(layout).width, 11);
    EXPECT_EQ(ThumbBufferSize(layout).height, 13);
}

// The vertical axis is reversed: Maximum has offset 0 at the top and Minimum has 170. Dragging up
// from y 90 to 73 is 17 pixels of 170, a tenth of the 200-wide range, hence +20.
TEST(SliderGeometry, VerticalPutsMinimumAtTheBottomAndCentresTheTrack) {
    const TSliderLayout layout{13, 181, 4, 11, slVertical, -100, 100};
    EXPECT_EQ(ThumbRectFor(layout, -100), (TSliderRect{0, 170, 13, 181}));
    EXPECT_EQ(ThumbRectFor(layout, 100), (TSliderRect{0, 0, 13, 11}));
    EXPECT_EQ(ThumbRectFor(layout, 0), (TSliderRect{0, 85, 13, 96}));
    EXPECT_EQ(TrackRectFor(layout), (TSliderRect{4, 0, 8, 181}));
    EXPECT_EQ(ThumbBufferSize(layout).width, 13);
    EXPECT_EQ(ThumbBufferSize(layout).height, 11);
    // Upwards raises the value.
    EXPECT_EQ(DragValue(layout, {6, 90}, 0, 6, 73), 20);
    EXPECT_EQ(DragValue(layout, {6, 90}, 0, 6, 107), -20);
}

// One pixel is 2.94 values and gives 2 in either direction; rounding down would turn -1 pixel into
// 247 instead of 248. The pointer's y of 40 lies outside the control and must have no effect on a
// horizontal drag.
TEST(SliderGeometry, DragTruncatesTowardZeroFromThePressPoint) {
    const TSliderLayout layout = Slider1Layout();
    const TSliderPoint origin{90, 6};
    struct Case {
        int dx;
        std::int32_t expected;
    };
    for (const Case c : {Case{1, 252}, {3, 258}, {17, 300}, {-1, 248}, {-3, 242}, {0, 250}}) {
        EXPECT_EQ(DragValue(layout, origin, 250, 90 + c.dx, 40), c.expected) << c.dx;
    }
}

// These layouts have a range of 0, a travel of 0 and a travel of 5 - 11 = -6. Mapping pixels to
// values would divide by zero or run backwards, so DragValue returns an empty optional and the
// thumb offset stays 0.
TEST(SliderGeometry, NoRangeOrNoTravelKeepsTheThumbAtTheStartAndIgnoresDrags) {
    TSliderLayout flatRange = Slider1Layout();
    flatRange.minimum = flatRange.maximum = 7;
    TSliderLayout tooShort = Slider1Layout();
    tooShort.width = 11;
    TSliderLayout shorterThanThumb = Slider1Layout();
    shorterThanThumb.width = 5;
    for (const TSliderLayout& layout : {flatRange, tooShort, shorterThanThumb}) {
        EXPECT_EQ(ThumbOffset(layout, 7), 0);
        EXPECT_EQ(ThumbRectFor(layout, 7).left, 0);
        EXPECT_FALSE(DragValue(layout, {5, 5}, 7, 60, 5).has_value());
    }
}

TEST(SliderGeometry, ExtremeRangesAndPointersStayWithinTheirBounds) {
    TSliderLayout wide = Slider1Layout();
    wide.minimum = -32768;
    wide.maximum = 32767;
    EXPECT_EQ(ThumbOffset(wide, 32767), 170);
    EXPECT_EQ(ThumbOffset(wide, -32768), 0);
    EXPECT_EQ(ThumbOffset(wide, 0), 85);
    // A pointer far off the control saturates instead of wrapping to the other end.
    const auto far = DragValue(wide, {5, 5}, 0, 2000000, 5);
    // The product behind this drag, 1999995 * 65535, is about 1.3e11 and does not fit 32 bits. The
    // result is clamped before comparing, so a raw value at or beyond the bound passes and one of
    // the wrong sign fails.
    ASSERT_TRUE(far.has_value());
    EXPECT_EQ(ClampSliderValue(*far, wide.minimum, wide.maximum), 32767);
    const auto farBack = DragValue(wide, {5, 5}, 0, -2000000, 5);
    ASSERT_TRUE(farBack.has_value());
    EXPECT_EQ(ClampSliderValue(*farBack, wide.minimum, wide.maximum), -32768);
    // Minimum above Maximum never puts the thumb off the track.
    TSliderLayout crossed = Slider1Layout();
    crossed.minimum = 600;
    // With Minimum 600 and Maximum 500 the plain formula for value 0 gives 170 * (0 - 600) / (500
    // - 600) = 1020, far off the track, so the offset itself has to be held within 0..170.
    for (std::int16_t v : {std::int16_t(600), std::int16_t(500), std::int16_t(0)}) {
        const int offset = ThumbOffset(crossed, v);
        EXPECT_GE(offset, 0);
        EXPECT_LE(offset, 170);
    }
}

// The pointer is taken as the middle of the 11-pixel thumb, so x 90 means offset 85 and value 250.
// At x 91 the offset 86 is worth 252.94 and gives 253, whereas a one-pixel drag from 250 truncates
// to 252: the two mappings round differently.
TEST(SliderGeometry, TheValueUnderThePointerIsTheOneWhoseThumbStandsThere) {
    const TSliderLayout slider1 = Slider1Layout();
    const TSliderLayout vertical{13, 181, 4, 11, slVertical, -100, 100};
    struct Case {
        const char* name;
        TSliderLayout layout;
        int x, y;
        std::int16_t value;
    };
    const Case cases[] = {
        {"the left end, under the thumb at 0", slider1, 5, 6, 0},
        {"the middle", slider1, 90, 6, 250},
        {"one pixel on: two values", slider1, 91, 6, 253},
        {"the right end", slider1, 175, 6, 500},
        {"left of the travel: held at Minimum", slider1, 0, 6, 0},
        {"past the right: held at Maximum", slider1, 400, 6, 500},
        {"far off, beyond 16 bits", slider1, -70000, 6, 0},
        {"vertical, the bottom", vertical, 6, 175, -100},
        {"vertical, the middle", vertical, 6, 90, 0},
        {"vertical, the top", vertical, 6, 0, 100},
        {"no range", {181, 13, 10, 11, slHoriz, 7, 7}, 90, 6, 7},
        {"no travel", {11, 13, 10, 11, slHoriz, 0, 500}, 5, 6, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ValueAtPointer(c.layout, c.x, c.y), c.value) << c.name;
    }
    // Wherever the pointer is on the track, the thumb of that value covers it.
    for (int x = 0; x < 181; ++x) {
        // Near the ends the offset is held at 0 or 170, so the thumb covers x 0 to 4 and 176 to
        // 180 without being centred there. Elsewhere it reaches five pixels to each side of the
        // pointer.
        EXPECT_TRUE(ThumbRectFor(slider1, ValueAtPointer(slider1, x, 6)).Contains(x, 6)) << x;
    }
}
