#pragma once
// What the engine's benchmarks share: medians, taking turns with a baseline, waiting for the
// device's picture, and the line that prints a figure beside its baseline and says whether its
// target is met.
#include "platform/MediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace reelvane::bench {

inline double Median(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

inline double MsSince(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

inline QString ClipPath(const char* name) {
    return QDir(QStringLiteral(REELVANE_CLIPS_DIR)).filePath(QString::fromLatin1(name));
}

[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "benchmark failed: %s\n", what);
    std::exit(1);
}

// Runs events until `done` holds; false after `timeoutMs`. The condition is looked at every
// `lookMs` (2 ms: what a time to a picture is measured with); in between the thread sleeps.
// Every look wakes the thread: looking every 2 ms costs some 0.9 ms of CPU per 40 ms, so a
// CPU figure taken around a wait looks seldom (kSeldomMs).
inline constexpr int kSeldomMs = 50;
inline bool Await(const std::function<bool()>& done, int timeoutMs = 20000, int lookMs = 2) {
    if (done()) {
        return true;
    }
    QEventLoop loop;
    QTimer look;
    bool met = false;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (done()) {
            met = true;
            loop.quit();
        }
    });
    look.start(lookMs);
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return met;
}

// Runs `a` and `b` one after the other, `a` first on even turns and `b` first on odd ones, so
// neither side always runs on the state the other left behind.
inline void InTurn(int turn, const std::function<void()>& a, const std::function<void()>& b) {
    if (turn % 2 == 0) {
        a();
        b();
    } else {
        b();
        a();
    }
}

// Times from Start() to the device painting a frame at a position (any, when -1).
class PictureClock {
public:
    explicit PictureClock(TMediaPlayer& player) {
        QObject::connect(&player, &TMediaPlayer::FramePresented, &player,
                         [this](std::int32_t position) {
                             if (running_ && (awaited_ < 0 || position == awaited_)) {
                                 elapsedMs_ = MsSince(clock_);
                                 running_ = false;
                             }
                         });
    }
    void Start(std::int32_t awaited = -1) {
        awaited_ = awaited;
        elapsedMs_ = -1;
        running_ = true;
        clock_.start();
    }
    // Milliseconds until the picture; fails the benchmark when it never comes.
    double Wait() {
        if (!Await([this] { return elapsedMs_ >= 0; })) {
            Fail("a picture never came");
        }
        return elapsedMs_;
    }

private:
    QElapsedTimer clock_;
    bool running_ = false;
    std::int32_t awaited_ = -1;
    double elapsedMs_ = -1;
};

// Opens `path` into `display` at (3,3), natural size, and returns the milliseconds from the
// call to its first picture painted.
inline double OpenInto(TMediaPlayer& player, PictureClock& clock, QWidget& display,
                       const QString& path) {
    player.SetDisplay(&display);
    player.SetFileName(path);
    clock.Start();
    player.Open();
    player.SetDisplayRect(QRect(3, 3, 0, 0));
    return clock.Wait();
}

// One row: the figure, its baseline, their ratio, the target and whether it is met. A target
// of kind Ratio bounds figure / baseline; of kind Absolute bounds the figure itself; None is a
// figure shown for comparison only.
enum class Bound { Ratio, Absolute, None };
inline void PrintRow(const char* what, double figure, const char* baselineName, double baseline,
                     Bound bound, double target, const char* unit = "ms") {
    const double ratio = baseline > 0 ? figure / baseline : 0;
    const bool met = bound == Bound::Ratio ? ratio <= target : figure <= target;
    char targetText[48] = "none";
    if (bound == Bound::Ratio) {
        std::snprintf(targetText, sizeof targetText, "<= %.2f x", target);
    } else if (bound == Bound::Absolute) {
        std::snprintf(targetText, sizeof targetText, "<= %.0f %s", target, unit);
    }
    std::printf("%-44s %9.2f %-3s | %-32s %9.2f %-3s | %5.2f x | target %-12s %s\n", what, figure,
                unit, baselineName, baseline, unit, ratio, targetText,
                bound == Bound::None ? ""
                : met                ? "met"
                                     : "NOT MET");
}

} // namespace reelvane::bench
