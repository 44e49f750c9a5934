/*
 * Converts between slider values and thumb positions, keeping no state: all results follow from
 * the layout and arguments passed in. SliderTravel gives the room to move, ThumbOffset scales a
 * value onto it and ThumbRectFor places the result in the client area. The way back has two forms:
 * DragValue scales the movement since the press and leaves clamping to its caller, while
 * ValueAtPointer scales an absolute position and clamps it itself.
 */
#include "controls/SliderGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reelvane {

namespace {

constexpr int kMin16 = std::numeric_limits<std::int16_t>::min();
constexpr int kMax16 = std::numeric_limits<std::int16_t>::max();

// Saturates instead of wrapping, so 40000 becomes 32767 and not a negative coordinate.
std::int16_t To16(std::int32_t value) {
    return static_cast<std::int16_t>(std::clamp<std::int32_t>(value, kMin16, kMax16));
}

} // namespace

std::int16_t ToSliderCoordinate(int value) {
    return To16(value);
}

std::int16_t ClampSliderValue(std::int32_t v, std::int16_t minimum, std::int16_t maximum) {
    if (v < minimum) {
        return minimum;
    }
    if (v > maximum) {
        return maximum;
    }
    // Both tests have passed, so v lies between two 16-bit bounds and the cast loses nothing.
    return static_cast<std::int16_t>(v);
}

int SliderLength(const TSliderLayout& layout) {
    // Client sizes beyond 16 bits cannot be described by the slider's rectangles.
    return std::clamp(layout.orientation == slHoriz ? layout.width : layout.height, 0, kMax16);
}

int SliderTravel(const TSliderLayout& layout) {
    // Negative when the control is shorter than its thumb; callers must rule out travel <= 0
    // before dividing by it.
    return SliderLength(layout) - layout.thumbHeight;
}

// Multiplies before dividing, as value / range alone would truncate to 0. With length 220, thumb
// 20 and range 0..100, value 25 gives 200 * 25 / 100 = 50.
int ThumbOffset(const TSliderLayout& layout, std::int16_t value) {
    const std::int32_t travel = SliderTravel(layout);
    const std::int32_t range = std::int32_t(layout.maximum) - layout.minimum;
    if (travel <= 0 || range == 0) {
        return 0;
    }
    // |travel * (value - minimum)| <= 32767 * 65535, which fits in 32 bits.
    const std::int32_t offset = travel * (std::int32_t(value) - layout.minimum) / range;
    // A value outside the range (possible only with Minimum above Maximum) would put the thumb
    // off the control; keep it on the track.
    return std::clamp<std::int32_t>(offset, 0, travel);
}

TSliderRect ThumbRectFor(const TSliderLayout& layout, std::int16_t value) {
    const int offset = ThumbOffset(layout, value);
    const int height = std::clamp(layout.height, 0, kMax16);
    const int width = std::clamp(layout.width, 0, kMax16);
    if (layout.orientation == slHoriz) {
        return {To16(offset), 0, To16(offset + layout.thumbHeight), To16(height)};
    }
    // The offset counts up from the bottom edge while y grows downwards: height 220, offset 50 and
    // thumb 20 give rows 150 to 169.
    const int bottom = height - offset;
    return {0, To16(bottom - layout.thumbHeight), To16(width), To16(bottom)};
}

TSliderRect TrackRectFor(const TSliderLayout& layout) {
    const int height = std::clamp(layout.height, 0, kMax16);
    const int width = std::clamp(layout.width, 0, kMax16);
    if (layout.orientation == slHoriz) {
        // An odd remainder leaves the extra pixel below: height 25 with track 10 starts at 7. A
        // track wider than the control gets a negative top and overhangs both sides.
        const int top = (height - layout.trackWidth) / 2;
        return {0, To16(top), To16(width), To16(top + layout.trackWidth)};
    }
    const int left = (width - layout.trackWidth) / 2;
    return {To16(left), 0, To16(left + layout.trackWidth), To16(height)};
}

TSliderSize ThumbBufferSize(const TSliderLayout& layout) {
    const int thumb = std::max(0, int(layout.thumbHeight));
    if (layout.orientation == slHoriz) {
        return {thumb, std::clamp(layout.height, 0, kMax16)};
    }
    return {std::clamp(layout.width, 0, kMax16), thumb};
}

std::optional<std::int32_t> DragValue(const TSliderLayout& layout, TSliderPoint origin,
                                      std::int16_t startValue, int x, int y) {
    const std::int32_t travel = SliderTravel(layout);
    const std::int32_t range = std::int32_t(layout.maximum) - layout.minimum;
    if (travel <= 0 || range == 0) {
        return std::nullopt;
    }
    // Pointer coordinates are 16-bit like the press point, so |range * displacement| stays
    // below 65535 * 32768 and the sum with the start value within 32 bits.
    const std::int32_t displacement = layout.orientation == slHoriz
                                          ? To16(std::int32_t(ToSliderCoordinate(x)) - origin.x)
                                          : To16(std::int32_t(origin.y) - ToSliderCoordinate(y));
    // Truncation toward zero makes both directions behave alike: with range 100 and travel 200,
    // one pixel either way changes nothing and 30 pixels change the value by 15.
    return std::int32_t(startValue) + range * displacement / travel;
}

std::int16_t ValueAtPointer(const TSliderLayout& layout, int x, int y) {
    const std::int32_t travel = SliderTravel(layout);
    const std::int32_t range = std::int32_t(layout.maximum) - layout.minimum;
    if (travel <= 0 || range == 0) {
        return layout.minimum;
    }
    // The pointer's distance from the Minimum end (the left, or the bottom), less half a thumb.
    const int along = layout.orientation == slHoriz
                          ? ToSliderCoordinate(x)
                          : SliderLength(layout) - 1 - ToSliderCoordinate(y);
    const double offset = along - layout.thumbHeight / 2;
    // Rounds to the nearest value, where ThumbOffset truncates. Horizontally, with thumb 20,
    // travel 200 and range 0..100, x = 61 gives offset 51, then 25.5, then 26.
    const auto value = std::lround(layout.minimum + double(range) * offset / travel);
    // The inner clamp makes the narrowing from long to 32 bits lossless; its limits lie outside
    // the 16-bit range, so they never change the final result.
    return ClampSliderValue(std::int32_t(std::clamp<long>(value, -100000, 100000)), layout.minimum,
                            layout.maximum);
}

} // namespace reelvane
