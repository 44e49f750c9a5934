// Device benchmark: open -> first frame painted, seek -> frame painted and a frame step back,
// each on TMediaPlayer (worker thread, hand-off, painting) and on a bare GStreamer pipeline
// in the same run. Prints medians in milliseconds and the ratio device / bare.
//   device_bench [repetitions]
#include "platform/MediaPlayer.h"
#include "platform/gst/BarePipeline.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using reelvane::TMediaPlayer;
using reelvane::gst::BarePipeline;

namespace {

constexpr std::chrono::seconds kTimeout{10};

struct Clip {
    const char* name;
    bool countsFrames;
    int frames;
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

// Runs the event loop until the player presents a frame (at `position`, or any when -1).
bool WaitForPresented(TMediaPlayer& player, std::int32_t position) {
    QEventLoop loop;
    bool seen = false;
    auto connection =
        QObject::connect(&player, &TMediaPlayer::FramePresented, [&](std::int32_t shown) {
            if (position < 0 || shown == position) {
                seen = true;
                loop.quit();
            }
        });
    QTimer::singleShot(kTimeout, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return seen;
}

double Ms(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

struct Figures {
    std::vector<double> device, bare;
};

void Fail(const char* what, const Clip& clip) {
    std::fprintf(stderr, "%s failed on %s\n", what, clip.name);
    std::exit(1);
}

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

// How long the GUI thread is held by the device's own calls.
struct Blocking {
    std::vector<double> open, seek, close;
};

void Measure(const Clip& clip, QWidget& display, int repetitions, Figures& open, Figures& seek,
             Figures& step, Blocking& blocking) {
    for (int i = 0; i < repetitions; ++i) {
        {
            TMediaPlayer player;
            player.SetDisplay(&display);
            player.SetFileName(PathOf(clip));
            QElapsedTimer clock;
            clock.start();
            player.Open();
            blocking.open.push_back(Ms(clock));
            player.SetDisplayRect(QRect(3, 3, 0, 0));
            if (!WaitForPresented(player, -1)) {
                Fail("device open", clip);
            }
            open.device.push_back(Ms(clock));
        }
        {
            QElapsedTimer clock;
            clock.start();
            BarePipeline bare(PathOf(clip));
            if (!bare.WaitFirstFrame(kTimeout)) {
                Fail("bare open", clip);
            }
            open.bare.push_back(Ms(clock));
        }
    }

    TMediaPlayer player;
    player.SetDisplay(&display);
    player.SetFileName(PathOf(clip));
    player.Open();
    player.SetDisplayRect(QRect(3, 3, 0, 0));
    WaitForPresented(player, -1);
    BarePipeline bare(PathOf(clip));
    bare.WaitFirstFrame(kTimeout);
    auto deviceSeek = [&](int frame) {
        QElapsedTimer clock;
        clock.start();
        player.Seek(clip.PositionOf(frame));
        blocking.seek.push_back(Ms(clock));
        if (!WaitForPresented(player, clip.PositionOf(frame))) {
            Fail("device seek", clip);
        }
        return Ms(clock);
    };
    auto bareSeek = [&](int frame) {
        QElapsedTimer clock;
        clock.start();
        if (!bare.SeekAndWait(clip.NsOf(frame), kTimeout)) {
            Fail("bare seek", clip);
        }
        return Ms(clock);
    };
    for (int i = 0; i < repetitions; ++i) {
        for (int frame : SeekFrames(clip)) {
            seek.device.push_back(deviceSeek(frame));
            seek.bare.push_back(bareSeek(frame));
        }
        for (int frame : StepFrames(clip)) {
            deviceSeek(frame);
            step.device.push_back(deviceSeek(frame - 1));
            bareSeek(frame);
            step.bare.push_back(bareSeek(frame - 1));
        }
    }
    // Closing a playing device joins the worker and stops the pipeline.
    for (int i = 0; i < repetitions; ++i) {
        TMediaPlayer playing;
        playing.SetDisplay(&display);
        playing.SetFileName(PathOf(clip));
        playing.Open();
        playing.Play();
        QEventLoop loop;
        QTimer::singleShot(150, &loop, &QEventLoop::quit);
        loop.exec();
        QElapsedTimer clock;
        clock.start();
        playing.Close();
        blocking.close.push_back(Ms(clock));
    }
}

void Print(const Clip& clip, const char* operation, const Figures& figures) {
    const double device = Median(figures.device);
    const double bare = Median(figures.bare);
    std::printf("%-16s %-22s %10.2f %10.2f %8.2f\n", clip.name, operation, device, bare,
                bare > 0 ? device / bare : 0.0);
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QWidget display;
    display.setGeometry(0, 0, 1930, 1090);
    display.show();

    const Clip clips[] = {
        {"mjpeg.avi", true, 50}, {"h264.mov", false, 50}, {"h264-1080p.mov", false, 100}};
    std::printf("median of %d runs, milliseconds; ratio = device / bare pipeline\n", repetitions);
    std::printf("%-16s %-22s %10s %10s %8s\n", "clip", "operation", "device", "bare", "ratio");
    for (const Clip& clip : clips) {
        Figures open, seek, step;
        Blocking blocking;
        Measure(clip, display, repetitions, open, seek, step, blocking);
        Print(clip, "open -> first frame", open);
        Print(clip, "seek -> frame", seek);
        Print(clip, "frame step back", step);
        std::printf("%-16s %-22s %10.2f\n", clip.name, "GUI held by Open()", Median(blocking.open));
        std::printf("%-16s %-22s %10.3f\n", clip.name, "GUI held by Seek()", Median(blocking.seek));
        std::printf("%-16s %-22s %10.2f\n", clip.name, "GUI held by Close()",
                    Median(blocking.close));
    }
    return 0;
}
