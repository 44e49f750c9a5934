// Cost of one value change on the main window's position slider, shown on the offscreen
// platform: time per change (the write, the thumb redraw and Qt's paint of what it asked for)
// and the area repainted, against full-control repaints measured in the same run.
//
//   build/bench/slider/slider_bench [changes]
#include "controls/Slider.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace reelvane;

namespace {

// Counts full paints and checks each paint event's region against what a thumb move needs.
class MeasuredSlider : public TSlider {
public:
    using TSlider::TSlider;
    long paints = 0;
    long paintEvents = 0;
    long long paintedPixels = 0;
    QRegion pending;

protected:
    void Paint() override {
        ++paints;
        TSlider::Paint();
    }
    void paintEvent(QPaintEvent* event) override {
        ++paintEvents;
        pending += event->region();
        for (const QRect& rect : event->region()) {
            paintedPixels += qint64(rect.width()) * rect.height();
        }
        TSlider::paintEvent(event);
    }
};

// The main window's own position slider settings, enabled as while a video plays.
void ConfigureLikeSlider1(TSlider& slider) {
    ConfigureSlider1(slider);
    slider.setEnabled(true);
}

QRect ToQRect(const TSliderRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

struct Result {
    double nanosecondsPerChange = 0;
    double pixelsPerChange = 0;
    double paintEventsPerChange = 0;
    long fullPaints = 0;
    long regionMismatches = 0;
    bool opaque = false;
};

// The playback pattern: the value climbs through the range one unit at a time, as position
// tracking moves it, and wraps round at the end. Every write is a change.
std::int16_t ValueAt(int i) {
    return std::int16_t(1 + i % 500);
}

Result Run(int changes, const std::function<void(TSlider&)>& onChange, bool checkRegions,
           bool paintEach = true) {
    QWidget host;
    host.setPalette(ClassicPalette());
    host.resize(189, 21);
    auto* slider = new MeasuredSlider(&host);
    ConfigureLikeSlider1(*slider);
    slider->OnValueChange = [&](TSlider* s) {
        if (onChange) {
            onChange(*s);
        }
    };
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) {
        std::fprintf(stderr, "window never exposed\n");
        std::exit(1);
    }
    QCoreApplication::processEvents();
    for (int i = 0; i < 1000; ++i) { // warm-up
        slider->SetValue(ValueAt(i));
        QCoreApplication::processEvents();
    }
    slider->SetValue(0);
    QCoreApplication::processEvents();

    slider->paints = slider->paintEvents = 0;
    slider->paintedPixels = 0;
    Result result;
    using Clock = std::chrono::steady_clock;
    Clock::duration total{};
    for (int i = 0; i < changes; ++i) {
        const QRect before = ToQRect(slider->ThumbRect());
        slider->pending = QRegion();
        const auto start = Clock::now();
        slider->SetValue(ValueAt(i));
        if (paintEach) {
            QCoreApplication::processEvents();
        }
        total += Clock::now() - start;
        if (!paintEach) {
            if ((i + 1) % 100 == 0) {
                QCoreApplication::processEvents(); // keep the update region small
            }
        } else if (checkRegions &&
                   slider->pending != QRegion(before) + QRegion(ToQRect(slider->ThumbRect()))) {
            ++result.regionMismatches;
        }
    }
    result.nanosecondsPerChange =
        double(std::chrono::duration_cast<std::chrono::nanoseconds>(total).count()) / changes;
    result.pixelsPerChange = double(slider->paintedPixels) / changes;
    result.paintEventsPerChange = double(slider->paintEvents) / changes;
    result.fullPaints = slider->paints;
    result.opaque = slider->testAttribute(Qt::WA_OpaquePaintEvent);
    return result;
}

Result Median(std::vector<Result> runs) {
    std::sort(runs.begin(), runs.end(), [](const Result& a, const Result& b) {
        return a.nanosecondsPerChange < b.nanosecondsPerChange;
    });
    return runs[runs.size() / 2];
}

void Print(const char* name, const Result& r, const Result& reference) {
    std::printf("%-34s %9.0f ns/change  %7.1f px/change  %4.2f paint events/change  "
                "%6ld full paints  x%.2f of thumb-only time\n",
                name, r.nanosecondsPerChange, r.pixelsPerChange, r.paintEventsPerChange,
                r.fullPaints, r.nanosecondsPerChange / reference.nanosecondsPerChange);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
    setenv("QT_SCALE_FACTOR", "1", 0);
    QApplication app(argc, argv);
    const int changes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10000;

    // Rounds alternate the variants so that drift in the machine's load hits them alike; each
    // figure is the round with the median time.
    constexpr int kRounds = 5;
    std::vector<Result> thumbRuns, updateRuns, repaintRuns, canvasRuns;
    for (int round = 0; round < kRounds; ++round) {
        thumbRuns.push_back(Run(changes, nullptr, true));
        updateRuns.push_back(Run(
            changes, [](TSlider& s) { s.update(); }, false));
        repaintRuns.push_back(Run(
            changes, [](TSlider& s) { s.Invalidate(); }, false));
        canvasRuns.push_back(Run(changes, nullptr, false, false));
    }
    const Result thumbOnly = Median(thumbRuns);
    const Result fullUpdate = Median(updateRuns);
    const Result fullRepaint = Median(repaintRuns);
    const Result canvasOnly = Median(canvasRuns);
    long mismatches = 0;
    for (const Result& r : thumbRuns) {
        mismatches += r.regionMismatches + r.fullPaints;
    }

    std::printf("Slider1-like slider (181 x 13, thumb 11 x 13, range 0..500), %d value changes, "
                "each followed by Qt's paint; median of %d rounds\n",
                changes, kRounds);
    Print("thumb only (TSlider)", thumbOnly, thumbOnly);
    Print("baseline: update() whole control", fullUpdate, thumbOnly);
    Print("baseline: full repaint (Invalidate)", fullRepaint, thumbOnly);
    std::printf("thumb only: repainted region == old thumb + new thumb in %d of %d changes "
                "(all rounds: %ld mismatches or full paints); "
                "%ld track repaints; opaque paint (no erase): %s\n",
                changes - int(thumbOnly.regionMismatches), changes, mismatches,
                thumbOnly.fullPaints, thumbOnly.opaque ? "yes" : "NO");
    std::printf("of which the control's own work (value write, thumb restore, save and draw "
                "into its canvas, no Qt paint): %.0f ns/change\n",
                canvasOnly.nanosecondsPerChange);
    std::printf("speed-up: %.2fx against update() of the whole control, %.2fx against a full "
                "repaint; area: %.1f%% of the control per change\n",
                fullUpdate.nanosecondsPerChange / thumbOnly.nanosecondsPerChange,
                fullRepaint.nanosecondsPerChange / thumbOnly.nanosecondsPerChange,
                100.0 * thumbOnly.pixelsPerChange / (181.0 * 13.0));
    std::fflush(stdout);
    return mismatches == 0 && thumbOnly.opaque ? 0 : 1;
}
