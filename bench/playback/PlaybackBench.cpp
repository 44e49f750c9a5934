// What the launcher adds to the device on the two paths a user waits on, measured against the
// bare device in the same run, round by round in turn:
//   open:  "Play Se&lected" clicked on a highlighted file -> its first frame painted in
//          PanelVideo, against TMediaPlayer open + play of the same file -> first frame;
//   seek:  a mouse move dragging the thumb of Slider1 -> the frame painted, against a
//          bare TMediaPlayer seek -> the frame painted.
// Prints medians, 90th percentiles and the launcher / device ratio of the medians.
//
//   build/bench/playback/playback_bench [rounds]
#include "bench/BenchPlatform.h"
#include "browser/FileListBox.h"
#include "controls/Slider.h"
#include "platform/Look.h"
#include "platform/MediaPlayer.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

using namespace reelvane;

namespace {

// The clips of the benchmark: one with exact cheap seeks, one with a keyframe distance.
struct Clip {
    const char* file;
    const char* name; // in the browser's folder
    int listIndex;    // its place in the file list (sorted by name)
};
constexpr Clip kClips[] = {{"mjpeg.avi", "a.avi", 0}, {"h264.mov", "b.mov", 1}};

// Runs events until `done` holds; the time from `clock`'s start to the moment it first held is
// taken by the caller's slot. Returns false on a timeout.
bool Await(const std::function<bool()>& done, int timeoutMs = 10000) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Times from Start() to the first FramePresented of `player` that `accept` takes.
class FrameStopwatch {
public:
    explicit FrameStopwatch(TMediaPlayer* player) {
        QObject::connect(player, &TMediaPlayer::FramePresented, player,
                         [this](std::int32_t position) {
                             if (running_ && (!accept_ || accept_(position))) {
                                 elapsedNs_ = clock_.nsecsElapsed();
                                 running_ = false;
                             }
                         });
    }
    void Start(std::function<bool(std::int32_t)> accept = {}) {
        accept_ = std::move(accept);
        elapsedNs_.reset();
        running_ = true;
        clock_.start();
    }
    // Milliseconds until the frame, or nullopt on a timeout.
    std::optional<double> Wait() {
        if (!Await([this] { return elapsedNs_.has_value(); })) {
            running_ = false;
            return std::nullopt;
        }
        return double(*elapsedNs_) / 1e6;
    }

private:
    QElapsedTimer clock_;
    bool running_ = false;
    std::function<bool(std::int32_t)> accept_;
    std::optional<qint64> elapsedNs_;
};

struct Series {
    std::vector<double> ms;
    int timeouts = 0;
    void Add(std::optional<double> value) {
        if (value) {
            ms.push_back(*value);
        } else {
            ++timeouts;
        }
    }
    double Percentile(double share) const {
        if (ms.empty()) {
            return 0;
        }
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        return sorted[std::size_t(share * double(sorted.size() - 1))];
    }
};

void Report(const char* what, const Clip& clip, const Series& launcher, const Series& device) {
    const double ratio = launcher.Percentile(0.5) / std::max(device.Percentile(0.5), 1e-9);
    std::printf("%-5s %-10s launcher median %7.2f ms p90 %7.2f | device median %7.2f ms p90 "
                "%7.2f | ratio %.2f %s (n=%zu/%zu, timeouts %d/%d)\n",
                what, clip.file, launcher.Percentile(0.5), launcher.Percentile(0.9),
                device.Percentile(0.5), device.Percentile(0.9), ratio,
                ratio <= 1.2 ? "ok" : "ABOVE 1.2", launcher.ms.size(), device.ms.size(),
                launcher.timeouts, device.timeouts);
}

QString ClipsDir() {
    return QStringLiteral(REELVANE_CLIPS_DIR);
}

} // namespace

int main(int argc, char** argv) {
    bench::PinBenchPlatform();
    QApplication app(argc, argv);
    ApplyClassicLook(app);
    const int rounds = argc > 1 ? std::max(3, std::atoi(argv[1])) : 100;

    QTemporaryDir programDir, windowsDir, videosDir;
    for (const Clip& clip : kClips) {
        const QString source = QDir(ClipsDir()).filePath(QString::fromLatin1(clip.file));
        if (!QFile::copy(source, videosDir.filePath(QString::fromLatin1(clip.name)))) {
            std::fprintf(stderr, "missing clip %s (build the reelvane_clips target)\n",
                         qPrintable(source));
            return 1;
        }
    }
    TFormLauncher form(TLauncherPlaces{programDir.path() + QLatin1Char('/'),
                                       windowsDir.path() + QLatin1Char('/'), videosDir.path()});
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "the window never showed\n");
        return 1;
    }
    form.ButtonWindow->setChecked(true); // AVI files in the panel too
    FrameStopwatch launcherWatch(form.MediaPlayer1);

    QWidget display;
    display.setGeometry(0, 0, 400, 300);
    display.show();
    (void)QTest::qWaitForWindowExposed(&display);
    TMediaPlayer device;
    device.SetDisplay(&display);
    FrameStopwatch deviceWatch(&device);

    std::printf("playback_bench: %d rounds per figure, launcher and device in turn\n", rounds);
    for (const Clip& clip : kClips) {
        const QString path = videosDir.filePath(QString::fromLatin1(clip.name));
        device.SetFileName(path);

        // Open -> first frame. Each open closes the one before, on both sides.
        Series launcherOpen, deviceOpen, clickHandled;
        for (int round = -2; round < rounds; ++round) { // two rounds to warm up
            auto throughButton = [&] {
                // The other side stands still while one side is timed.
                if (device.IsOpen()) {
                    device.Stop();
                }
                form.ListBoxVideos->SetItemIndex(clip.listIndex);
                QElapsedTimer handled;
                launcherWatch.Start();
                handled.start();
                QTest::mouseClick(form.ButtonPlaySelected, Qt::LeftButton, {},
                                  form.ButtonPlaySelected->rect().center());
                clickHandled.Add(double(handled.nsecsElapsed()) / 1e6);
                return launcherWatch.Wait();
            };
            auto bare = [&] {
                if (form.MediaPlayer1->IsOpen()) {
                    form.MediaPlayer1->Stop();
                }
                deviceWatch.Start();
                device.Open();
                device.SetDisplayRect(QRect(3, 3, 0, 0));
                device.Play();
                return deviceWatch.Wait();
            };
            std::optional<double> launcherMs, deviceMs;
            if (round % 2 == 0) {
                launcherMs = throughButton();
                deviceMs = bare();
            } else {
                deviceMs = bare();
                launcherMs = throughButton();
            }
            if (round >= 0) {
                launcherOpen.Add(launcherMs);
                deviceOpen.Add(deviceMs);
            }
        }
        Report("open", clip, launcherOpen, deviceOpen);
        // The click's own handling: OpenAndPresentSelected, the device's open included.
        std::printf("      %-10s click handled in median %.3f ms, p90 %.3f\n", clip.file,
                    clickHandled.Percentile(0.5), clickHandled.Percentile(0.9));

        // Seek -> frame, the launcher's through a drag of the thumb on the stopped video.
        QTest::mouseClick(form.ButtonStopVideo, Qt::LeftButton, {},
                          form.ButtonStopVideo->rect().center());
        device.Stop();
        TSlider& slider = *form.Slider1;
        slider.SetValue(0);
        const TSliderRect thumb = slider.ThumbRect();
        const QPoint press = slider.mapTo(&form, QPoint((thumb.left + thumb.right) / 2, 6));
        QTest::mousePress(form.windowHandle(), Qt::LeftButton, Qt::NoModifier, press);
        if (!slider.Dragging()) {
            std::fprintf(stderr, "the press did not take the thumb\n");
            return 1;
        }
        Await([] { return false; }, 200);
        // The value a pointer `dx` pixels right of the press gives (the slider's drag mapping
        // from value 0), so the frame to wait for is known before the move.
        const int travel = slider.width() - slider.ThumbHeight();
        auto valueAt = [&](int dx) { return slider.Maximum() * dx / travel; };
        Series launcherSeek, deviceSeek, moveHandled;
        int dx = 0;
        for (int round = -2; round < rounds; ++round) {
            // Pointer places spread over the first three quarters of the track, each move a
            // change of the value and so a real seek.
            const int previous = valueAt(dx);
            dx = 1 + (round + 2) * 37 % (travel * 3 / 4);
            while (valueAt(dx) == previous) {
                ++dx;
            }
            const std::int32_t position = std::int32_t(valueAt(dx)) * 5;
            auto throughSlider = [&] {
                launcherWatch.Start([position](std::int32_t shown) { return shown == position; });
                QElapsedTimer handled;
                handled.start();
                QTest::mouseMove(form.windowHandle(), press + QPoint(dx, 0));
                moveHandled.Add(double(handled.nsecsElapsed()) / 1e6);
                return launcherWatch.Wait();
            };
            auto bare = [&] {
                deviceWatch.Start([position](std::int32_t shown) { return shown == position; });
                device.Seek(position);
                return deviceWatch.Wait();
            };
            // Taking turns at going first keeps what the first seek warms from favouring one.
            std::optional<double> launcherMs, deviceMs;
            if (round % 2 == 0) {
                launcherMs = throughSlider();
                deviceMs = bare();
            } else {
                deviceMs = bare();
                launcherMs = throughSlider();
            }
            if (round >= 0) {
                launcherSeek.Add(launcherMs);
                deviceSeek.Add(deviceMs);
            }
        }
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                            press + QPoint(dx, 0));
        Report("seek", clip, launcherSeek, deviceSeek);
        // The part of the launcher's figure spent on the window's thread: delivering the move,
        // Slider1ValueChange handing the seek over, and the thumb's redraw.
        std::printf("      %-10s mouse move handled in median %.3f ms, p90 %.3f\n", clip.file,
                    moveHandled.Percentile(0.5), moveHandled.Percentile(0.9));
    }
    device.Close();
    return 0;
}
