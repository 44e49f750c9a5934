// The value model on the widget: what a sequence of writes stores and how many OnValueChange
// events it raises, nested writes from the handler, and loading.
#include "SliderFixture.h"

#include <gtest/gtest.h>

using namespace reelvane;
using namespace reelvane::test;

namespace {

// Unscoped, so that the table of cases can name the properties bare, as in {Value, 250}.
enum Property { Value, Minimum, Maximum };
struct Write {
    Property property;
    std::int16_t value;
};
// The bounds and the value are those expected after the last write, while `events` is the total
// over all the writes of the case.
struct Case {
    const char* name;
    std::vector<Write> writes;
    std::int16_t minimum, maximum, value;
    int events;
};

void Apply(TSlider& slider, const Write& write) {
    switch (write.property) {
    case Value:
        slider.SetValue(write.value);
        break;
    case Minimum:
        slider.SetMinimum(write.value);
        break;
    case Maximum:
        slider.SetMaximum(write.value);
        break;
    }
}

} // namespace

// The cases start from range 0 to 500 and value 0. The clamp tests Minimum first and Maximum only
// otherwise, which matters once they cross: with 600 and 500, a write of 100 or 550 gives 600, but
// 600 itself is not below Minimum, is above Maximum and ends at 500. A bound that pulls the value
// raises the same event as a direct write, so 250 followed by Maximum 100 makes two.
TEST(SliderValue, WritesStoreClampAndRaiseOneEventPerChange) {
    const Case cases[] = {
        {"inside the range", {{Value, 250}}, 0, 500, 250, 1},
        {"current value", {{Value, 0}}, 0, 500, 0, 0},
        {"above maximum", {{Value, 600}}, 0, 500, 500, 1},
        {"below minimum at minimum", {{Value, -5}}, 0, 500, 0, 0},
        {"below minimum", {{Value, 250}, {Value, -5}}, 0, 500, 0, 2},
        {"same value twice", {{Value, 250}, {Value, 250}}, 0, 500, 250, 1},
        {"clamped to the same value", {{Value, 500}, {Value, 900}}, 0, 500, 500, 1},
        {"maximum below value", {{Value, 250}, {Maximum, 100}}, 0, 100, 100, 2},
        {"maximum above value", {{Value, 250}, {Maximum, 300}}, 0, 300, 250, 1},
        {"minimum above value", {{Value, 250}, {Minimum, 300}}, 300, 500, 300, 2},
        {"minimum below value", {{Value, 250}, {Minimum, -300}}, -300, 500, 250, 1},
        {"unchanged bounds", {{Minimum, 0}, {Maximum, 500}}, 0, 500, 0, 0},
        {"empty range", {{Value, 250}, {Maximum, 0}}, 0, 0, 0, 2},
        // Bounds are not checked against each other: with Minimum above Maximum the pulled
        // value goes through the usual clamp, which ends at Maximum.
        {"minimum above maximum", {{Minimum, 600}}, 600, 500, 500, 1},
        {"crossed: below minimum", {{Minimum, 600}, {Value, 100}}, 600, 500, 600, 2},
        {"crossed: in between", {{Minimum, 600}, {Value, 100}, {Value, 550}}, 600, 500, 600, 2},
        {"crossed: above minimum", {{Minimum, 600}, {Value, 100}, {Value, 700}}, 600, 500, 500, 3},
        {"full 16-bit range",
         {{Minimum, -32768}, {Maximum, 32767}, {Value, -32768}},
         -32768,
         32767,
         -32768,
         1},
    };
    for (const Case& c : cases) {
        // A new slider for each case, so neither values nor counted events carry over.
        SliderHost fixture;
        fixture.RecordEvents();
        for (const Write& write : c.writes) {
            Apply(*fixture.slider, write);
        }
        EXPECT_EQ(fixture.slider->Minimum(), c.minimum) << c.name;
        EXPECT_EQ(fixture.slider->Maximum(), c.maximum) << c.name;
        EXPECT_EQ(fixture.slider->Value(), c.value) << c.name;
        EXPECT_EQ(fixture.Count("change"), c.events) << c.name;
    }
}

TEST(SliderValue, EventSeesTheNewValueBeforeTheThumbMoves) {
    SliderHost fixture;
    fixture.Show();
    TSliderRect rectDuringEvent;
    // -1 lies outside the slider's range, so it would show that the handler never ran.
    std::int16_t valueDuringEvent = -1;
    std::int16_t maximumDuringEvent = -1;
    // Written before the handler is attached, so that the handler sees only the event from
    // SetMaximum.
    fixture.slider->SetValue(400);
    fixture.slider->OnValueChange = [&](TSlider* s) {
        valueDuringEvent = s->Value();
        maximumDuringEvent = s->Maximum();
        rectDuringEvent = s->ThumbRect();
    };
    fixture.slider->ResetRecord();
    // The new maximum is stored first, then the value is pulled from 400 to 250 and the event
    // raised, and only then does the thumb move. It goes from 170 * 400 / 500 = 136 to the end of
    // its travel, 170, as 250 is now the maximum.
    fixture.slider->SetMaximum(250);
    EXPECT_EQ(valueDuringEvent, 250);
    EXPECT_EQ(maximumDuringEvent, 250);
    EXPECT_EQ(rectDuringEvent.left, 136); // still at 400 of 500
    // The thumb moved at once; the full repaint waits for the next paint cycle.
    EXPECT_EQ(fixture.slider->ThumbRect().left, 170);
    EXPECT_EQ(fixture.slider->paints, 0);
    SliderHost::Settle();
    EXPECT_EQ(fixture.slider->paints, 1);
    EXPECT_EQ(fixture.slider->ThumbRect().left, 170);
}

TEST(SliderValue, HandlerWritingValueAgainNestsACompleteWrite) {
    SliderHost fixture;
    fixture.Show();
    std::vector<int> seen;
    fixture.slider->OnValueChange = [&](TSlider* s) {
        seen.push_back(s->Value());
        // The condition ends the nesting: the inner event arrives with 100 and writes nothing
        // more.
        if (s->Value() == 250) {
            s->SetValue(100);
        }
    };
    fixture.slider->SetValue(250);
    EXPECT_EQ(seen, (std::vector<int>{250, 100}));
    EXPECT_EQ(fixture.slider->Value(), 100);
    // 170 * 100 / 500 = 34. When the outer write resumes after the handler, it must not put the
    // thumb back at 85, the place for 250.
    EXPECT_EQ(fixture.slider->ThumbRect().left, 34);
}

TEST(SliderValue, LoadingStoresAndClampsButDrawsAndRaisesNothing) {
    SliderHost fixture;
    fixture.RecordEvents();
    fixture.Show();
    const QImage before = fixture.Pixels();
    const TSliderRect rectBefore = fixture.slider->ThumbRect();
    fixture.slider->ResetRecord();

    fixture.slider->BeginLoading();
    // The value is still 0 here, below the new minimum, so this write has to pull it up without
    // raising an event.
    fixture.slider->SetMinimum(10);
    fixture.slider->SetMaximum(300);
    fixture.slider->SetValue(1000);
    EXPECT_EQ(fixture.slider->Minimum(), 10);
    EXPECT_EQ(fixture.slider->Value(), 300);
    EXPECT_TRUE(fixture.log.empty());
    EXPECT_EQ(fixture.slider->ThumbRect(), rectBefore);
    // Even a paint cycle while loading leaves the thumb out.
    fixture.slider->SetValue(150);
    SliderHost::Settle();
    EXPECT_EQ(fixture.slider->ThumbRect(), rectBefore);
    // Column 5 was inside the thumb at value 0, so navy here would mean that the thumb had been
    // drawn during loading.
    EXPECT_NE(fixture.Pixels().pixel(5, 6), Rgb(*fixture.slider, clNavy));

    fixture.slider->EndLoading();
    SliderHost::Settle();
    // The value went from 0 to 150 over the load, yet ending it raises no event to make up for the
    // ones held back.
    EXPECT_TRUE(fixture.log.empty());
    // The offset is measured from the minimum: 150 is 140 above 10 in a range of 290, which gives
    // column 82.
    EXPECT_EQ(fixture.slider->ThumbRect().left, 170 * 140 / 290);
    EXPECT_NE(fixture.Pixels(), before);
}
