// Device benchmark: open -> first frame painted, seek -> frame painted and a frame step back,
// each on TMediaPlayer and on a bare GStreamer pipeline in the same run, in alternating order
// after a warm-up. Prints medians in milliseconds and the ratio device / bare.
//   device_bench [repetitions [clip name]]
//
// Both sides end at the same point: the frame painted into a widget of the picture's natural
// size on the GUI thread (offscreen platform, synchronous repaint).
//  - device: TMediaPlayer with a display widget; Open / Seek on the GUI thread, the engine's
//    worker and streaming threads, the frame's hand-off to the GUI thread, the device's
//    stale-frame check, its video surface painting the frame.
//  - bare:   filesrc ! decodebin ! videoconvert ! appsink built at once, set paused / seeked
//    from the GUI thread; the prerolled sample mapped to a QImage on the streaming thread,
//    posted to the GUI thread and painted by a plain widget.
// Where libmpv is installed, the open is also timed beside libmpv's (loadfile -> the first
// frame rendered by its software renderer and painted), in turn; target: the device's open no
// slower than mpv's.
#include "bench/BareView.h"
#include "bench/BenchTools.h"
#include "bench/device/BarePipeline.h"
#include "platform/MediaPlayer.h"
#include "platform/gst/Teardown.h"
#ifdef REELVANE_MPV_PEER
#include "bench/MpvPeer.h"
#endif

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

using reelvane::TMediaPlayer;
using reelvane::bench::PlainView;
using reelvane::bench::RunUntil;
using reelvane::bench::WaitForPainted;
using reelvane::gst::BarePipeline;

namespace {

constexpr std::chrono::seconds kTimeout{10};
constexpr int kMinSamples = 120;
constexpr int kMinOpens = 61; // an open's time varies most from run to run

struct Clip {
    const char* name;
    bool countsFrames;
    int frames;
    QSize size;
    std::int32_t PositionOf(int frame) const { return countsFrames ? frame : frame * 40; }
    std::int64_t NsOf(int frame) const { return std::int64_t(frame) * 40'000'000; }
};

QString PathOf(const Clip& clip) {
    return QDir(REELVANE_CLIPS_DIR).filePath(clip.name);
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Ms(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

void Fail(const char* what, const Clip& clip) {
    std::fprintf(stderr, "%s failed on %s\n", what, clip.name);
    std::exit(1);
}

// Runs the event loop until the player paints a frame (at `position`, or any when -1).
bool WaitForPresented(TMediaPlayer& player, std::int32_t position) {
    return RunUntil(
        [&](std::function<void()> done) {
            auto connection = QObject::connect(&player, &TMediaPlayer::FramePresented,
                                               [position, done](std::int32_t shown) {
                                                   if (position < 0 || shown == position) {
                                                       done();
                                                   }
                                               });
            return [connection] { QObject::disconnect(connection); };
        },
        kTimeout);
}

struct Figures {
    std::vector<double> device, bare;
};

// How long the device's own calls take (all but Open, which runs the event loop, hold the GUI
// thread that long).
struct Blocking {
    std::vector<double> open, seek, close, reopen;
};

// Seek targets spread over the clip, and frames just after a keyframe (GOP 12) to step back
// from.
std::vector<int> SeekFrames(const Clip& clip) {
    std::vector<int> frames;
    for (int i = 0; i < 10; ++i) {
        frames.push_back((i * 37 + 7) % (clip.frames - 1));
    }
    return frames;
}
std::vector<int> StepFrames(const Clip& clip) {
    std::vector<int> frames;
    for (int frame = 12; frame < clip.frames; frame += 12) {
        frames.push_back(frame);
    }
    return frames;
}

// The two sides of one clip, each painting into its own window of the same size.
class Bench {
public:
    Bench(const Clip& clip, QWidget& deviceDisplay, QWidget& bareDisplay)
        : clip_(clip), display_(deviceDisplay), view_(&bareDisplay) {
        view_.setGeometry(QRect(QPoint(3, 3), clip.size));
        view_.show();
    }

    double DeviceOpen(Blocking& blocking) {
        const double ms = TimedDeviceOpen(blocking);
        // The closed device's pipeline stops on the teardown thread: not during the next run.
        reelvane::gst::WaitForTeardowns(kTimeout);
        return ms;
    }

    double BareOpen() {
        QElapsedTimer clock;
        clock.start();
        BarePipeline bare(PathOf(clip_), view_.Poster());
        if (!bare.Start() || !WaitForPainted(view_, -1)) {
            Fail("bare open", clip_);
        }
        return Ms(clock);
    }

    // Opens both sides for seeking.
    void OpenBoth() {
        player_.SetDisplay(&display_);
        player_.SetFileName(PathOf(clip_));
        player_.Open();
        player_.SetDisplayRect(QRect(3, 3, 0, 0));
        WaitForPresented(player_, -1);
        bare_ = std::make_unique<BarePipeline>(PathOf(clip_), view_.Poster());
        bare_->Start();
        WaitForPainted(view_, -1);
    }

    double DeviceSeek(int frame, Blocking* blocking) {
        QElapsedTimer clock;
        clock.start();
        player_.Seek(clip_.PositionOf(frame));
        if (blocking != nullptr) {
            blocking->seek.push_back(Ms(clock));
        }
        if (!WaitForPresented(player_, clip_.PositionOf(frame))) {
            Fail("device seek", clip_);
        }
        return Ms(clock);
    }

    double BareSeek(int frame) {
        QElapsedTimer clock;
        clock.start();
        if (!bare_->Seek(clip_.NsOf(frame)) || !WaitForPainted(view_, clip_.NsOf(frame))) {
            Fail("bare seek", clip_);
        }
        return Ms(clock);
    }

    // Closing a playing device, and opening it again right after.
    void CloseWhilePlaying(Blocking& blocking) {
        TMediaPlayer playing;
        playing.SetDisplay(&display_);
        playing.SetFileName(PathOf(clip_));
        playing.Open();
        playing.Play();
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
        QElapsedTimer clock;
        clock.start();
        playing.Close();
        blocking.close.push_back(Ms(clock));
        clock.restart();
        playing.Open();
        blocking.reopen.push_back(Ms(clock));
        playing.Close();
        reelvane::gst::WaitForTeardowns(kTimeout);
    }

private:
    double TimedDeviceOpen(Blocking& blocking) {
        TMediaPlayer player;
        player.SetDisplay(&display_);
        player.SetFileName(PathOf(clip_));
        QElapsedTimer clock;
        clock.start();
        player.Open();
        blocking.open.push_back(Ms(clock));
        player.SetDisplayRect(QRect(3, 3, 0, 0));
        if (!WaitForPresented(player, -1)) {
            Fail("device open", clip_);
        }
        return Ms(clock);
    }

    const Clip& clip_;
    QWidget& display_;
    PlainView view_;
    TMediaPlayer player_;
    std::unique_ptr<BarePipeline> bare_;
};

// The device's open beside libmpv's (loadfile -> the first frame rendered by its software
// renderer and painted), in turn.
void MeasurePeerOpen([[maybe_unused]] Bench& bench, [[maybe_unused]] const Clip& clip,
                     [[maybe_unused]] QWidget& peerDisplay, [[maybe_unused]] int opens,
                     [[maybe_unused]] Figures& open) {
#ifdef REELVANE_MPV_PEER
    reelvane::bench::MpvPeer peer(clip.size, peerDisplay, false);
    auto peerOpen = [&] {
        QElapsedTimer clock;
        clock.start();
        if (!peer.Open(PathOf(clip))) {
            Fail("mpv open", clip);
        }
        const double ms = Ms(clock);
        peer.Close();
        return ms;
    };
    peerOpen(); // warm-up
    Blocking ignored;
    for (int i = 0; i < opens; ++i) {
        reelvane::bench::InTurn(
            i, [&] { open.device.push_back(bench.DeviceOpen(ignored)); },
            [&] { open.bare.push_back(peerOpen()); });
    }
#endif
}

void Measure(const Clip& clip, QWidget& deviceDisplay, QWidget& bareDisplay, int repetitions,
             Figures& open, Figures& peerOpen, Figures& seek, Figures& step, Blocking& blocking) {
    Bench bench(clip, deviceDisplay, bareDisplay);
    Blocking ignored;
    bench.DeviceOpen(ignored); // warm-up: decoder libraries loaded, first-use caches filled
    bench.BareOpen();
    for (int i = 0; i < std::max(repetitions, kMinOpens); ++i) {
        reelvane::bench::InTurn(
            i, [&] { open.device.push_back(bench.DeviceOpen(blocking)); },
            [&] { open.bare.push_back(bench.BareOpen()); });
    }
    MeasurePeerOpen(bench, clip, bareDisplay, std::max(repetitions, kMinOpens), peerOpen);

    bench.OpenBoth();
    for (int frame : SeekFrames(clip)) { // warm-up
        bench.DeviceSeek(frame, nullptr);
        bench.BareSeek(frame);
    }
    // Short clips give few step-back targets: more rounds, so every figure has enough runs.
    const int rounds = std::max<int>(repetitions, (kMinSamples + StepFrames(clip).size() - 1) /
                                                      StepFrames(clip).size());
    for (int i = 0; i < rounds; ++i) {
        for (int frame : SeekFrames(clip)) {
            reelvane::bench::InTurn(
                i, [&] { seek.device.push_back(bench.DeviceSeek(frame, &blocking)); },
                [&] { seek.bare.push_back(bench.BareSeek(frame)); });
        }
        for (int frame : StepFrames(clip)) {
            reelvane::bench::InTurn(
                i,
                [&] {
                    bench.DeviceSeek(frame, nullptr);
                    step.device.push_back(bench.DeviceSeek(frame - 1, nullptr));
                },
                [&] {
                    bench.BareSeek(frame);
                    step.bare.push_back(bench.BareSeek(frame - 1));
                });
        }
    }
    for (int i = 0; i < repetitions; ++i) {
        bench.CloseWhilePlaying(blocking);
    }
}

void Print(const Clip& clip, const char* operation, const Figures& figures) {
    const double device = Median(figures.device);
    const double bare = Median(figures.bare);
    std::printf("%-16s %-24s %10.2f %10.2f %8.2f %6zu\n", clip.name, operation, device, bare,
                bare > 0 ? device / bare : 0.0, figures.device.size());
}

void PrintHeld(const Clip& clip, const char* operation, const std::vector<double>& figures) {
    std::printf("%-16s %-24s %10.3f\n", clip.name, operation, Median(figures));
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QWidget deviceDisplay;
    deviceDisplay.setGeometry(0, 0, 1930, 1090);
    deviceDisplay.show();
    QWidget bareDisplay;
    bareDisplay.setGeometry(0, 0, 1930, 1090);
    bareDisplay.show();

    const Clip clips[] = {{"mjpeg.avi", true, 50, QSize(160, 120)},
                          {"h264.mov", false, 50, QSize(160, 120)},
                          {"h264-1080p.mov", false, 100, QSize(1920, 1080)}};
    std::printf("medians over the runs counted (at least %d opens, %d seeks and step backs),\n"
                "after a warm-up, device and bare in alternating order;\n"
                "milliseconds until the frame is painted at natural size on the GUI thread\n"
                "device: TMediaPlayer (worker thread, hand-off, stale-frame check, video surface)\n"
                "bare:   decodebin ! videoconvert ! appsink, sample as QImage posted to the GUI\n"
                "        thread and painted by a plain widget\n"
                "ratio = device / bare; \"GUI held\": the device call's own time, median;\n"
                "Open() runs the event loop while the file is prepared, so its time holds\n"
                "nothing (responsiveness_bench measures the stalls)\n",
                std::max(repetitions, kMinOpens), kMinSamples);
    std::printf("%-16s %-24s %10s %10s %8s %6s\n", "clip", "operation", "device", "bare", "ratio",
                "runs");
    for (const Clip& clip : clips) {
        if (argc > 2 && std::strcmp(argv[2], clip.name) != 0) {
            continue;
        }
        Figures open, peerOpen, seek, step;
        Blocking blocking;
        Measure(clip, deviceDisplay, bareDisplay, repetitions, open, peerOpen, seek, step,
                blocking);
        reelvane::gst::WaitForTeardowns(kTimeout);
        Print(clip, "open -> first frame", open);
        if (!peerOpen.bare.empty()) {
            Print(clip, "open, bare = mpv", peerOpen);
        }
        Print(clip, "seek -> frame", seek);
        Print(clip, "frame step back", step);
        PrintHeld(clip, "Open() returns after", blocking.open);
        PrintHeld(clip, "GUI held by Seek()", blocking.seek);
        PrintHeld(clip, "GUI held by Close()", blocking.close);
        PrintHeld(clip, "Open() after Close()", blocking.reopen);
    }
    return 0;
}
