#pragma once
// The track bar's value model and geometry as plain integer arithmetic, with no widget, so the
// rules that decide where the thumb sits and what a drag does can be checked on their own.
//
// Values are 16-bit signed, as the slider stores them; products and quotients use 32-bit
// intermediates and integer division truncates toward zero.
//
// Degenerate layouts (our choice, the formulas have no answer there):
// - Maximum == Minimum: the range has no width, so the thumb stays at offset 0 and a drag
//   changes nothing.
// - A control no longer than its thumb (travel <= 0): there is no room to move, so the thumb
//   stays at offset 0 and a drag changes nothing.
// Neither case ever divides by zero.
#include <cstdint>
#include <optional>

namespace reelvane {

enum TSliderOrientation { slHoriz = 0, slVertical = 1 };

// A rectangle in client pixels, left/top inclusive and right/bottom exclusive. The thumb's
// rectangle has left -1 until the thumb is drawn for the first time.
struct TSliderRect {
    std::int16_t left = -1;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;

    bool IsSet() const { return left != -1; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Contains(int x, int y) const { return left <= x && x < right && top <= y && y < bottom; }
    friend bool operator==(const TSliderRect&, const TSliderRect&) = default;
};

struct TSliderPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
};

// Everything the geometry depends on.
struct TSliderLayout {
    int width = 0;
    int height = 0;
    std::int16_t trackWidth = 10;
    std::int16_t thumbHeight = 20;
    TSliderOrientation orientation = slVertical;
    std::int16_t minimum = 0;
    std::int16_t maximum = 100;
};

// Writing `v` as the value: below Minimum gives Minimum, otherwise above Maximum gives Maximum.
// The two bounds are not checked against each other, so with Minimum above Maximum every v
// below Minimum gives Minimum and every other v gives Maximum. `v` is 32-bit so that a drag
// far past an end saturates at that end instead of wrapping around in 16 bits.
std::int16_t ClampSliderValue(std::int32_t v, std::int16_t minimum, std::int16_t maximum);

// Length of the control along the track (Width or Height), and the distance the thumb can move.
int SliderLength(const TSliderLayout& layout);
int SliderTravel(const TSliderLayout& layout);

// Distance of the thumb from the Minimum end for `value`, kept within 0..travel.
int ThumbOffset(const TSliderLayout& layout, std::int16_t value);

// Where the thumb for `value` goes: across the full height (horizontal) or full width
// (vertical); a vertical slider puts Minimum at the bottom.
TSliderRect ThumbRectFor(const TSliderLayout& layout, std::int16_t value);

// The track, centred across the control and running its full length.
TSliderRect TrackRectFor(const TSliderLayout& layout);

// Size of the thumb's save buffer: thumb-sized, the full control across the track.
struct TSliderSize {
    int width = 0;
    int height = 0;
};
TSliderSize ThumbBufferSize(const TSliderLayout& layout);

// The value a drag asks for with the pointer at (x, y), computed from the press point each time
// so rounding never accumulates. Rightwards (horizontal) or upwards (vertical) raises it. Not
// yet clamped; empty when the layout leaves no range or no travel, so the drag does nothing.
std::optional<std::int32_t> DragValue(const TSliderLayout& layout, TSliderPoint origin,
                                      std::int16_t startValue, int x, int y);

// The value whose thumb stands centred under the pointer at (x, y), held in the range as a
// written value is: what the thumb dragged there would show. Minimum when the layout leaves
// no range or no travel.
std::int16_t ValueAtPointer(const TSliderLayout& layout, int x, int y);

// A client coordinate squeezed into the 16-bit range the slider keeps its points in.
std::int16_t ToSliderCoordinate(int value);

} // namespace reelvane
