// What the slider shows, read back from its pixels, and what it asks Qt to repaint.
#include "SliderFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace reelvane;
using namespace reelvane::test;

namespace {

// Paints a pixel grid: each character names the colour expected at that pixel.
void ExpectGrid(const QImage& image, int left, int top, const std::vector<std::string>& rows,
                const std::map<char, QRgb>& colours, const char* what) {
    // Rows run down from `top` and characters run across from `left`, so the whole grid must lie
    // inside the image. A character missing from `colours` makes `at` throw, which fails the test
    // instead of letting a mistyped grid pass.
    for (int y = 0; y < int(rows.size()); ++y) {
        for (int x = 0; x < int(rows[y].size()); ++x) {
            EXPECT_EQ(image.pixel(left + x, top + y), colours.at(rows[y][x]))
                << what << " at " << left + x << "," << top + y;
        }
    }
}

} // namespace

// The thumb is 11 long on a slider 181 wide, which leaves 170 pixels of travel for values 0 to
// 500. Value 1 gives 170 * 1 / 500 = 0.34 and stays at column 0, 3 gives 1.02 and lands on column
// 1, and 500 ends at 170.
TEST(SliderPaint, ThumbColumnsFollowTheValue) {
    SliderHost fixture;
    fixture.Show();
    const QRgb black = Rgb(*fixture.slider, clBlack);
    struct Case {
        std::int16_t value;
        int offset;
    };
    for (const Case c : {Case{0, 0}, {1, 0}, {3, 1}, {250, 85}, {500, 170}}) {
        fixture.slider->SetValue(c.value);
        SliderHost::Settle();
        // Right and bottom are exclusive: at value 250 the rectangle runs from 85 to 96, while the
        // last column painted is 95.
        EXPECT_EQ(fixture.slider->ThumbRect(),
                  (TSliderRect{std::int16_t(c.offset), 0, std::int16_t(c.offset + 11), 13}))
            << c.value;
        // Row 0 lies outside the track: the thumb spans exactly columns offset..offset+10.
        const QImage pixels = fixture.Pixels();
        // Comparing with black is enough because the bevelled thumb's top row holds only highlight
        // and shadow. A flat thumb has a black outline and could not be told from the background
        // this way.
        for (int x = 0; x < 181; ++x) {
            const bool inThumb = x >= c.offset && x <= c.offset + 10;
            EXPECT_EQ(pixels.pixel(x, 0) != black, inThumb) << "value " << c.value << " col " << x;
        }
    }
}

// Two rings surround the thumb's fill. The outer one is highlight at the top and left and shadow
// at the right and bottom; the inner one is the reverse. That leaves the fill in columns 2 to 8
// and rows 2 to 10.
TEST(SliderPaint, BevelledTrackAndThumb) {
    SliderHost fixture([](TSlider& s) {
        ConfigureLikeSlider1(s);
        s.SetTrackColor(clYellow); // tells the track's fill from the white highlight
    });
    fixture.Show();
    const TSlider& s = *fixture.slider;
    const std::map<char, QRgb> colours{{'H', Rgb(s, clBtnHighlight)},
                                       {'S', Rgb(s, clBtnShadow)},
                                       {'F', Rgb(s, clNavy)},
                                       {'T', Rgb(s, clYellow)},
                                       {'.', Rgb(s, clBlack)}};
    const QImage pixels = fixture.Pixels();
    ExpectGrid(pixels, 0, 0,
               {"HHHHHHHHHHS", "HSSSSSSSSHS", "HSFFFFFFFHS", "HSFFFFFFFHS", "HSFFFFFFFHS",
                "HSFFFFFFFHS", "HSFFFFFFFHS", "HSFFFFFFFHS", "HSFFFFFFFHS", "HSFFFFFFFHS",
                "HSFFFFFFFHS", "HHHHHHHHHHS", "SSSSSSSSSSS"},
               colours, "thumb");
    // The track, sunk: shadow on top (row 1) and left, highlight at the bottom (row 10) and
    // right (column 180), fill inside; black above and below.
    ExpectGrid(pixels, 175, 0,
               {"......", "SSSSSS", "TTTTTH", "TTTTTH", "TTTTTH", "TTTTTH", "TTTTTH", "TTTTTH",
                "TTTTTH", "TTTTTH", "HHHHHH", "......", "......"},
               colours, "track end");
}

TEST(SliderPaint, FlatTrackAndThumb) {
    SliderHost fixture([](TSlider& s) {
        ConfigureLikeSlider1(s);
        s.SetCtl3D(false);
        s.SetTrackColor(clYellow);
        // Value 250 puts the thumb in the middle, at column 85, so one grid shows the track on
        // both sides of it.
        s.SetValue(250);
    });
    fixture.Show();
    const TSlider& s = *fixture.slider;
    const std::map<char, QRgb> colours{
        {'B', Rgb(s, clBlack)}, {'F', Rgb(s, clNavy)}, {'T', Rgb(s, clYellow)}};
    const QImage pixels = fixture.Pixels();
    // Columns 84..97 around the thumb at 85..95: black outline, fill inside, plain track.
    std::vector<std::string> rows{"BBBBBBBBBBBBBB"};
    // The track covers rows 1 to 10 only. In row 11 the thumb's fill goes on, but the columns
    // beside it are already background, and row 12 closes the outline.
    rows.insert(rows.end(), 10, "TBFFFFFFFFFBTT");
    rows.push_back("BBFFFFFFFFFBBB");
    rows.push_back("BBBBBBBBBBBBBB");
    ExpectGrid(pixels, 84, 0, rows, colours, "flat");
}

TEST(SliderPaint, DisabledThumbIsGrayOnceRedrawn) {
    SliderHost fixture;
    fixture.Show();
    const QRgb navy = Rgb(*fixture.slider, clNavy);
    const QRgb gray = Rgb(*fixture.slider, clGray);
    fixture.slider->setEnabled(false);
    SliderHost::Settle();
    // Enabled alone does not redraw; the next thumb redraw shows the disabled fill.
    EXPECT_EQ(fixture.Pixels().pixel(5, 6), navy);
    // Moving to 250 puts the thumb at columns 85 to 95, so its fill is now read at column 90
    // instead of 5.
    fixture.slider->SetValue(250);
    SliderHost::Settle();
    EXPECT_EQ(fixture.Pixels().pixel(90, 6), gray);
    // The value stays at 250, so no thumb move brings the enabled colour back; Refresh has to
    // redraw it.
    fixture.slider->setEnabled(true);
    fixture.slider->Refresh();
    EXPECT_EQ(fixture.Pixels().pixel(90, 6), navy);
}

TEST(SliderPaint, MovedThumbLeavesExactlyWhatAFreshPaintShows) {
    // Saving and restoring the pixels under the thumb must leave no trace of where it was,
    // for near and far moves, in every style and orientation.
    struct Style {
        const char* name;
        bool ctl3D;
        TSliderOrientation orientation;
    };
    for (const Style style : {Style{"bevelled", true, slHoriz},
                              {"flat", false, slHoriz},
                              {"vertical bevelled", true, slVertical},
                              {"vertical flat", false, slVertical}}) {
        auto configure = [style](TSlider& s) {
            ConfigureLikeSlider1(s);
            s.SetCtl3D(style.ctl3D);
            s.SetOrientation(style.orientation);
            // Width and height trade places, so the thumb keeps the same 170 pixels of travel in
            // both orientations.
            if (style.orientation == slVertical) {
                s.setGeometry(4, 4, 13, 181);
            }
        };
        SliderHost moved(configure);
        moved.Show();
        // From 3 to 6 and from 250 to 253 the thumb shifts by one pixel, so its old and new places
        // overlap; from 6 to 250 and from 253 to 500 it jumps clear. Settling after each write
        // keeps the moves from merging into one repaint.
        for (std::int16_t v : {3, 6, 250, 253, 500, 499, 120}) {
            moved.slider->SetValue(v);
            SliderHost::Settle();
        }
        // The reference gets its value before it is shown, so its thumb has never moved.
        SliderHost fresh([&](TSlider& s) {
            configure(s);
            s.SetValue(120);
        });
        fresh.Show();
        EXPECT_EQ(moved.Pixels(), fresh.Pixels()) << style.name;
    }
}

TEST(SliderPaint, VerticalMinimumSitsAtTheBottom) {
    SliderHost fixture([](TSlider& s) {
        ConfigureLikeSlider1(s);
        s.SetOrientation(slVertical);
        s.setGeometry(4, 4, 13, 181);
    });
    fixture.Show();
    // The offset counts up from the bottom: the minimum leaves the thumb's top at 170, and 500
    // takes it to 0.
    EXPECT_EQ(fixture.slider->ThumbRect(), (TSliderRect{0, 170, 13, 181}));
    const QImage pixels = fixture.Pixels();
    EXPECT_EQ(pixels.pixel(0, 180), Rgb(*fixture.slider, clBtnShadow)); // bottom edge
    EXPECT_EQ(pixels.pixel(6, 175), Rgb(*fixture.slider, clNavy));
    EXPECT_EQ(pixels.pixel(0, 169), Rgb(*fixture.slider, clBlack)); // above it: background
    fixture.slider->SetValue(500);
    EXPECT_EQ(fixture.slider->ThumbRect(), (TSliderRect{0, 0, 13, 11}));
}

TEST(SliderPaint, ValueChangeRepaintsOnlyTheTwoThumbPlaces) {
    SliderHost fixture;
    fixture.Show();
    // With this attribute Qt does not erase the background before a paint event, so pixels the
    // slider leaves alone stay as they were.
    EXPECT_TRUE(fixture.slider->testAttribute(Qt::WA_OpaquePaintEvent));
    fixture.slider->ResetRecord();
    fixture.slider->SetValue(250);
    SliderHost::Settle();
    // A thumb move adds to `painted` but not to `paints`; a count here would mean the whole slider
    // was drawn again.
    EXPECT_EQ(fixture.slider->paints, 0);
    EXPECT_EQ(fixture.slider->painted, QRegion(0, 0, 11, 13) + QRegion(85, 0, 11, 13));

    fixture.slider->ResetRecord();
    fixture.slider->SetValue(253); // overlapping places
    SliderHost::Settle();
    EXPECT_EQ(fixture.slider->paints, 0);
    // 170 * 253 / 500 = 86.02, so columns 85 to 95 and 86 to 96 join into 12 columns starting at
    // 85.
    EXPECT_EQ(fixture.slider->painted, QRegion(85, 0, 12, 13));
}

TEST(SliderPaint, AppearanceWritesRepaintOnlyWhenTheyChangeSomething) {
    SliderHost fixture;
    fixture.Show();
    TSlider& s = *fixture.slider;
    // Each write repeats what the fixture's slider already holds. If that configuration changes,
    // the values here must follow, or a write becomes a real change and repaints.
    const std::vector<std::pair<const char*, std::function<void()>>> sameValueWrites{
        {"TrackWidth", [&] { s.SetTrackWidth(10); }},
        {"TrackColor", [&] { s.SetTrackColor(clWhite); }},
        {"ThumbHeight", [&] { s.SetThumbHeight(11); }},
        {"ThumbColor", [&] { s.SetThumbColor(clNavy); }},
        {"Orientation", [&] { s.SetOrientation(slHoriz); }},
        {"Ctl3D", [&] { s.SetCtl3D(true); }},
        {"Color", [&] { s.SetColor(clBlack); }},
        {"Minimum", [&] { s.SetMinimum(0); }},
        {"Maximum", [&] { s.SetMaximum(500); }},
        {"Value", [&] { s.SetValue(0); }},
    };
    for (const auto& [name, write] : sameValueWrites) {
        fixture.slider->ResetRecord();
        write();
        SliderHost::Settle();
        EXPECT_EQ(fixture.slider->paintEvents, 0) << name;
    }
    fixture.slider->ResetRecord();
    s.SetThumbColor(clYellow);
    SliderHost::Settle();
    EXPECT_EQ(fixture.slider->paints, 1);
    EXPECT_EQ(fixture.slider->painted, QRegion(0, 0, 181, 13));
    EXPECT_EQ(fixture.Pixels().pixel(5, 6), Rgb(s, clYellow));
}

TEST(SliderPaint, ThumbHeightChangeAfterTheFirstPaintDrawsCleanly) {
    SliderHost fixture;
    fixture.Show();
    // The slider has already painted an 11-long thumb. With 21 the travel shrinks to 160, so 300
    // lands at 96 and 20 at 6; background saved for the shorter thumb would not cover the longer
    // one.
    fixture.slider->SetThumbHeight(21);
    fixture.slider->SetValue(300);
    SliderHost::Settle();
    fixture.slider->SetValue(20);
    SliderHost::Settle();
    SliderHost fresh([](TSlider& s) {
        ConfigureLikeSlider1(s);
        s.SetThumbHeight(21);
        s.SetValue(20);
    });
    fresh.Show();
    EXPECT_EQ(fixture.Pixels(), fresh.Pixels());
}

TEST(SliderPaint, SystemColoursFollowAPaletteChange) {
    SliderHost fixture;
    fixture.Show();
    QPalette palette = ClassicPalette();
    palette.setColor(QPalette::Light, QColor(255, 0, 0));
    // The palette is set on the host, not on the slider, so the new colour has to reach the slider
    // through Qt's inheritance from parent to child.
    fixture.host.setPalette(palette);
    SliderHost::Settle();
    EXPECT_EQ(fixture.Pixels().pixel(0, 0), qRgb(255, 0, 0));    // thumb highlight
    EXPECT_EQ(fixture.Pixels().pixel(100, 10), qRgb(255, 0, 0)); // track highlight
}
