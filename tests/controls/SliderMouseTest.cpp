// The drag gesture through real mouse events on the shown control.
#include "SliderFixture.h"

#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace reelvane;
using namespace reelvane::test;

using Log = std::vector<std::string>;

// Each dx is measured from the press point, not from the previous step, so an error that
// accumulated from move to move would show in the repeated steps 3 and -1 after the far
// excursions.
TEST(SliderMouse, DragMapsThePointerFromThePressPoint) {
    struct Step {
        int dx;
        std::int16_t expected;
    };
    // Far past either end saturates there (any huge delta does); back inside, the mapping
    // from the press point applies again.
    constexpr std::int16_t kFar = 10000;
    const Step steps[] = {{1, 2},        {3, 8}, {17, 50},      {-1, -2}, {400, kFar},
                          {-400, -kFar}, {3, 8}, {-600, -kFar}, {-1, -2}};
    // Starting at 0 and 500 as well as 250 puts the thumb against each end, where small steps
    // outward must be clamped: from 0, a dx of -1 stays 0 rather than giving -2.
    for (const std::int16_t start : {std::int16_t(250), std::int16_t(0), std::int16_t(500)}) {
        SliderHost fixture;
        fixture.slider->SetValue(start);
        fixture.Show();
        // Left edge plus 5 is the middle of the 11-pixel thumb, so the press grabs it at each
        // start value: x 90 for 250, 5 for 0 and 175 for 500.
        const int pressX = fixture.slider->ThumbRect().left + 5;
        fixture.Press(Qt::LeftButton, pressX, 6);
        ASSERT_TRUE(fixture.slider->Dragging()) << start;
        for (const Step& step : steps) {
            fixture.Move(pressX + step.dx, 6);
            const int expected = std::clamp(start + step.expected, 0, 500);
            EXPECT_EQ(fixture.slider->Value(), expected) << "from " << start << " by " << step.dx;
        }
        fixture.Release(Qt::LeftButton, pressX, 6);
        EXPECT_FALSE(fixture.slider->Dragging());
    }
}

// Fixes the order handlers may rely on: OnMouseMove comes before the OnValueChange it causes, and
// OnClick before OnMouseUp. Dragging() is still true inside OnMouseUp, which lets a handler tell
// the end of a drag from a plain release. The values follow from the press at 90: one pixel gives
// 252, three give 258.
TEST(SliderMouse, EventsOfADragArriveInOrder) {
    SliderHost fixture;
    fixture.slider->SetValue(250);
    fixture.RecordEvents();
    fixture.Show();
    fixture.Press(Qt::LeftButton, 90, 6);
    fixture.Move(91, 6);
    fixture.Move(91, 8); // same value: no event
    fixture.Move(93, 8);
    fixture.Release(Qt::LeftButton, 93, 8);
    // The pointer first moves onto the press point (the drag is not yet on).
    EXPECT_EQ(fixture.log,
              (Log{"move 90,6", "down left 90,6", "move 91,6", "change 252", "move 91,8",
                   "move 93,8", "change 258", "click", "up left 93,8 dragging value 258"}));
    EXPECT_FALSE(fixture.slider->Dragging());
}

// The press is on the thumb (85 to 95) but off its middle at 90. The thumb must not jump to centre
// itself under the pointer, which would change the value to about 244.
TEST(SliderMouse, PressWithoutMovingChangesNothing) {
    SliderHost fixture;
    fixture.slider->SetValue(250);
    fixture.RecordEvents();
    fixture.Show();
    fixture.Press(Qt::LeftButton, 88, 3);
    fixture.Release(Qt::LeftButton, 88, 3);
    EXPECT_EQ(fixture.log,
              (Log{"move 88,3", "down left 88,3", "click", "up left 88,3 dragging value 250"}));
}

// The thumb at 250 covers x 85 to 95, so 96 is the first pixel beyond it. A left press on the bare
// track neither starts a drag nor moves the thumb there, yet still counts as a click; the right
// and middle buttons raise no click even on the thumb.
TEST(SliderMouse, PressesThatMissTheThumbOrUseAnotherButtonChangeNothing) {
    struct Case {
        const char* name;
        Qt::MouseButton button;
        int x;
        Log expected;
    };
    const Case cases[] = {
        {"left beside the thumb",
         Qt::LeftButton,
         60,
         {"move 60,6", "down left 60,6", "move 80,6", "click", "up left 80,6 value 250"}},
        {"left on the edge past the thumb",
         Qt::LeftButton,
         96,
         {"move 96,6", "down left 96,6", "move 116,6", "click", "up left 116,6 value 250"}},
        {"right on the thumb",
         Qt::RightButton,
         90,
         {"move 90,6", "down right 90,6", "move 110,6", "up right 110,6 value 250"}},
        {"middle on the thumb",
         Qt::MiddleButton,
         90,
         {"move 90,6", "down middle 90,6", "move 110,6", "up middle 110,6 value 250"}},
    };
    for (const Case& c : cases) {
        SliderHost fixture;
        fixture.slider->SetValue(250);
        fixture.RecordEvents();
        fixture.Show();
        fixture.Press(c.button, c.x, 6);
        // Twenty pixels would be worth 58 values if a drag had begun, and the pointer stays on the
        // control, so the move arrives for the right and middle buttons too.
        fixture.Move(c.x + 20, 6);
        fixture.Release(c.button, c.x + 20, 6);
        EXPECT_EQ(fixture.log, c.expected) << c.name;
        EXPECT_EQ(fixture.slider->Value(), 250) << c.name;
    }
}

TEST(SliderMouse, LeftDragKeepsTheMouseOutsideButOtherButtonsDoNot) {
    SliderHost fixture;
    fixture.slider->SetValue(250);
    fixture.RecordEvents();
    fixture.Show();
    // Left: moves and the release outside still arrive, with negative coordinates too; the
    // release outside raises OnMouseUp but no OnClick.
    fixture.Press(Qt::LeftButton, 90, 6);
    // From the press at 90, x -3 is -93 pixels or -273 values, held at 0; x 250 is +160 pixels or
    // +470, held at 500. The y of 30 is below the 13-pixel control and does not end the drag.
    fixture.Move(-3, 30);
    fixture.Move(250, 30);
    fixture.Release(Qt::LeftButton, 250, 30);
    EXPECT_EQ(fixture.log, (Log{"move 90,6", "down left 90,6", "move -3,30", "change 0",
                                "move 250,30", "change 500", "up left 250,30 dragging value 500"}));
    EXPECT_FALSE(fixture.slider->Dragging());

    // Right: nothing reaches the control while the pointer is off it.
    fixture.log.clear();
    // The left drag ended at 500, so the thumb now covers 170 to 180 and this press lands on it.
    // What stops the later events is the button, not a missed thumb.
    fixture.Press(Qt::RightButton, 175, 6);
    fixture.Move(250, 30);
    fixture.Release(Qt::RightButton, 250, 30);
    EXPECT_EQ(fixture.log, (Log{"move 175,6", "down right 175,6"}));
}

// The value starts at 0, which puts the thumb at the bottom, y 170 to 180, with 175 as its middle.
// Moving up 17 of the 170 pixels of travel adds a tenth of 500, hence 50.
TEST(SliderMouse, VerticalDragUpwardsRaisesTheValue) {
    SliderHost fixture([](TSlider& s) {
        ConfigureLikeSlider1(s);
        s.SetOrientation(slVertical);
        s.setGeometry(4, 4, 13, 181);
    });
    fixture.Show();
    fixture.Press(Qt::LeftButton, 6, 175);
    fixture.Move(6, 158);
    EXPECT_EQ(fixture.slider->Value(), 50);
    fixture.Move(40, 158); // sideways does not count
    EXPECT_EQ(fixture.slider->Value(), 50);
    // One pixel below the press point would mean -2, so this also checks clamping at Minimum.
    fixture.Move(6, 176);
    EXPECT_EQ(fixture.slider->Value(), 0);
    fixture.Release(Qt::LeftButton, 6, 176);
}

// The press at x 5 is on the thumb of value 0, and the 35-pixel move would raise the value to 102
// if the control were enabled, so the empty log and the 0 are real evidence.
TEST(SliderMouse, DisabledControlTakesNoInput) {
    SliderHost fixture;
    fixture.RecordEvents();
    fixture.Show();
    fixture.slider->setEnabled(false);
    fixture.Press(Qt::LeftButton, 5, 6);
    fixture.Move(40, 6);
    fixture.Release(Qt::LeftButton, 40, 6);
    EXPECT_TRUE(fixture.log.empty());
    EXPECT_EQ(fixture.slider->Value(), 0);
}

TEST(SliderMouse, TheThumbIsThereBeforeTheFirstPaint) {
    // A press that comes before the first paint hits the thumb where the value puts it, and a
    // value set before it draws the thumb there.
    for (const bool valueChanged : {false, true}) {
        SCOPED_TRACE(valueChanged ? "value set" : "as configured");
        // Has no host and is never shown, so the gesture methods that RecordingSlider makes public
        // are called directly instead of sending events through a window.
        RecordingSlider slider;
        ConfigureLikeSlider1(slider);
        if (valueChanged) {
            slider.SetValue(250);
            EXPECT_EQ(slider.ThumbRect(), (TSliderRect{85, 0, 96, 13}));
        }
        const int pressX = valueChanged ? 90 : 5;
        slider.MouseDown(mbLeft, Qt::NoModifier, pressX, 6);
        // Guards the test's own premise: had a paint already run, the hit below could come from a
        // position stored while painting.
        EXPECT_EQ(slider.paintEvents, 0) << "no paint has happened";
        EXPECT_TRUE(slider.Dragging());
        slider.MouseMove(Qt::NoModifier, pressX + 17, 6);
        EXPECT_EQ(slider.Value(), (valueChanged ? 250 : 0) + 50);
    }
}

// Both halves first assert that the drag is on, so the later false shows that it was ended.
// Enabling the control again must not bring the drag back.
TEST(SliderMouse, DragEndsWhenItsReleaseCannotArrive) {
    // Disabling the control, or a release lost to another window, ends the drag, so a later
    // move without the button held never moves the thumb.
    SliderHost fixture;
    fixture.slider->SetValue(250);
    fixture.Show();
    fixture.Press(Qt::LeftButton, 90, 6);
    ASSERT_TRUE(fixture.slider->Dragging());
    fixture.slider->setEnabled(false);
    EXPECT_FALSE(fixture.slider->Dragging());
    fixture.slider->setEnabled(true);
    // Pairs the first press, so that the second half starts with no button held.
    fixture.Release(Qt::LeftButton, 90, 6);

    fixture.Press(Qt::LeftButton, 90, 6);
    ASSERT_TRUE(fixture.slider->Dragging());
    // Built by hand because a move simulated between Press and Release reports the left button as
    // held. With no buttons set, it tells the slider that the release was missed. Were the drag
    // still on, 30 pixels would take the value from 250 to 338.
    QMouseEvent hover(QEvent::MouseMove, QPointF(120, 6),
                      fixture.slider->mapToGlobal(QPointF(120, 6)), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(fixture.slider, &hover);
    EXPECT_FALSE(fixture.slider->Dragging());
    EXPECT_EQ(fixture.slider->Value(), 250);
    fixture.Release(Qt::LeftButton, 90, 6);
}

// The drag is a real one, from the thumb at x 5 to 60, so OnEndDrag has had its chance to fire.
// Code that needs the end of a drag has to use OnMouseUp.
TEST(SliderMouse, TakesNoFocusAndNeverRaisesEndDrag) {
    SliderHost fixture;
    fixture.RecordEvents();
    fixture.Show();
    EXPECT_EQ(fixture.slider->focusPolicy(), Qt::NoFocus);
    fixture.Press(Qt::LeftButton, 5, 6);
    fixture.Move(60, 6);
    fixture.Release(Qt::LeftButton, 60, 6);
    EXPECT_EQ(fixture.Count("end drag"), 0);
    EXPECT_FALSE(fixture.slider->hasFocus());
}

TEST(SliderMouse, DegenerateLayoutsDrawAndIgnoreDrags) {
    // No range, no travel, odd sizes: the thumb stays at the start, a drag changes nothing,
    // and nothing is drawn outside the control.
    struct Case {
        const char* name;
        int width, height;
        std::int16_t thumbHeight, trackWidth, minimum, maximum;
    };
    // The last two rows also have an empty range. The negative thumb needs it: its travel is 1 -
    // (-5) = 6, so the length alone would not rule out a drag.
    const Case cases[] = {
        {"empty range", 181, 13, 11, 10, 7, 7},
        {"no travel", 11, 13, 11, 10, 0, 500},
        {"shorter than the thumb", 6, 13, 11, 10, 0, 500},
        {"track wider than the control", 181, 13, 11, 40, 0, 0},
        {"negative thumb", 1, 13, -5, -3, 0, 0},
    };
    for (const Case& c : cases) {
        SliderHost fixture([&](TSlider& s) {
            ConfigureLikeSlider1(s);
            s.setGeometry(4, 4, c.width, c.height);
            s.SetThumbHeight(c.thumbHeight);
            s.SetTrackWidth(c.trackWidth);
            s.SetMinimum(c.minimum);
            s.SetMaximum(c.maximum);
        });
        fixture.Show();
        // Read after configuring, because the resting value depends on the bounds of the case; the
        // test only requires that the drag leaves it alone.
        const std::int16_t start = fixture.slider->Value();
        EXPECT_EQ(fixture.slider->ThumbRect().left, 0) << c.name;
        fixture.Press(Qt::LeftButton, 0, 6);
        fixture.Move(60, 6);
        fixture.Move(-60, 6);
        fixture.Release(Qt::LeftButton, -60, 6);
        EXPECT_EQ(fixture.slider->Value(), start) << c.name;
        // The slider sits at 4,4 in the host, so this pixel is just right of it, at its own y 4.
        // With width 6 an unclipped 11-pixel thumb would cover host x 4 to 14, and the pixel at 12
        // would lose the window colour.
        EXPECT_EQ(fixture.host.grab().toImage().pixel(4 + std::max(c.width, 0) + 2, 8),
                  ClassicPalette().color(QPalette::Window).rgb())
            << c.name;
    }
}
