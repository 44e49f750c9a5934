// What playing 1920 x 1080 H.264 costs: the process's peak resident memory and the CPU time
// per frame shown, playing forward and backward through TMediaPlayer, beside the same figures
// of a bare pipeline in the same run. Every play runs in a process of its own (this program
// started again with --child), so each peak is that play's; rounds in alternating order.
//   - device forward / backward: TMediaPlayer opens the clip into a display widget and plays
//     it to the end (from the end down to the first frame backwards), at its natural size;
//   - device in the panel, forward / backward: the same at 349 x 196, the size the window
//     fits a 1920 x 1080 picture to;
//   - decode floor: the clip's pictures decoded with one decoder thread and dropped;
//   - bare: filesrc ! decodebin ! videoconvert ! appsink with GStreamer's defaults, each
//     picture painted by a plain widget;
//   - idle: the process with its window, no file open;
//   - mpv (where libmpv is installed): libmpv's software renderer playing the same file at the
//     natural size and in the panel, forward and backward, each frame painted by a plain
//     widget.
// Then the trade the decoder's thread count makes, on the bare pipeline: peak memory playing
// and the exact seek (call to picture painted, seeks in turn over all pipelines in one
// process) for 1, 2, 4, 6, 8 threads and the decoder's own choice, beside the device with the
// engine's limit.
// Targets: peak memory playing at most 250 MB; CPU per frame backwards at most 1.2 x forwards
// (1.05 x in the panel); in the panel, CPU per frame at most 0.9 x the natural size's and at
// most 1.2 x the decode floor; the device's exact seek no slower than a bare pipeline's with
// the same four decoder threads (1.05 x, for noise); peak memory in the panel, both ways, at
// most mpv's.
//
//   build/bench/playcost/playcost_bench [rounds]
#include "bench/BareView.h"
#include "bench/BenchTools.h"
#include "platform/Allocator.h"
#include "platform/MediaPlayer.h"
#ifdef REELVANE_MPV_PEER
#include "bench/MpvPeer.h"
#endif

#include <QApplication>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace reelvane;
using namespace reelvane::bench;

namespace {

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// The decoder threads a bare mode names: "bare" the decoder's own choice, "bare:N" N.
int ThreadsOf(const std::string& mode) {
    const std::size_t colon = mode.find(':');
    return colon == std::string::npos ? -1 : std::atoi(mode.c_str() + colon + 1);
}

// The size the window fits a 1920 x 1080 picture to in its picture panel.
constexpr QSize kPanelSize(349, 196);

constexpr int kThreadChoices[] = {1, 2, 4, 6, 8, -1};
constexpr int kSeekFrames[] = {11, 23, 35, 47, 59, 71, 83, 95, 5, 17, 29, 41, 53, 65, 77, 89};

// Exact seeks on bare pipelines of every thread choice and on the device, in turn; prints one
// median per line in the order of kThreadChoices, then the device's.
int Seeks(QWidget& display, const QString& path) {
    constexpr std::size_t kSides = std::size(kThreadChoices) + 1;
    std::vector<std::unique_ptr<PlainView>> views;
    std::vector<std::unique_ptr<gst::BarePipeline>> bares;
    for (int threads : kThreadChoices) {
        views.push_back(std::make_unique<PlainView>(&display));
        views.back()->setGeometry(3, 3, 1920, 1080);
        views.back()->show();
        bares.push_back(std::make_unique<gst::BarePipeline>(path, views.back()->Poster(), threads));
        if (!bares.back()->Start() || !WaitForPainted(*views.back(), -1)) {
            Fail("a bare pipeline shows no picture");
        }
    }
    TMediaPlayer player;
    PictureClock clock(player);
    OpenInto(player, clock, display, path);
    std::vector<std::vector<double>> ms(kSides);
    auto seek = [&](std::size_t side, int frame) {
        QElapsedTimer elapsed;
        elapsed.start();
        if (side == kSides - 1) {
            clock.Start(frame * 40);
            player.Seek(frame * 40);
            return clock.Wait();
        }
        const std::int64_t ns = std::int64_t(frame) * 40'000'000;
        if (!bares[side]->Seek(ns) || !WaitForPainted(*views[side], ns)) {
            Fail("a bare seek shows no picture");
        }
        return MsSince(elapsed);
    };
    for (int round = -1; round < 4; ++round) { // a round to warm up
        for (std::size_t i = 0; i < std::size(kSeekFrames); ++i) {
            for (std::size_t turn = 0; turn < kSides; ++turn) {
                const std::size_t side = (turn + i + std::size_t(round + 1)) % kSides;
                const double taken = seek(side, kSeekFrames[i]);
                if (round >= 0) {
                    ms[side].push_back(taken);
                }
            }
        }
    }
    for (const std::vector<double>& side : ms) {
        std::printf("%.2f\n", Median(side));
    }
    return 0;
}

// One play in this process; prints "peak-MB cpu-ms-per-frame frames".
int Child(const std::string& mode) {
    // The program's own plays run with its allocator as main() tunes it; the baselines (the
    // bare pipeline, the decode floor, mpv) as the C library comes.
    if (mode == "forward" || mode == "backward" || mode == "panel" || mode == "panel-backward" ||
        mode == "idle") {
        TuneAllocator();
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int argc = 1;
    char name[] = "playcost_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    QWidget display;
    display.setGeometry(0, 0, 1930, 1090);
    display.show();
    const QString path = ClipPath("h264-1080p.mov");
    std::set<std::int64_t> shown;
    double cpuMs = 0;
    if (mode.rfind("bare", 0) == 0) {
        PlainView view(&display);
        view.setGeometry(3, 3, 1920, 1080);
        view.show();
        gst::BarePipeline bare(path, view.Poster(), ThreadsOf(mode));
        view.painted = [&](std::int64_t ns) { shown.insert(ns); };
        if (!bare.Start() || !Await([&] { return !shown.empty(); })) {
            Fail("the bare pipeline shows no picture");
        }
        const double start = CpuMs();
        bare.Play();
        if (!Await([&] { return bare.Ended(); })) {
            Fail("the bare pipeline never ended");
        }
        Await([] { return false; }, 100); // the last pictures are painted
        cpuMs = CpuMs() - start;
    } else if (mode == "seeks") {
        return Seeks(display, path);
    } else if (mode.rfind("mpv", 0) == 0) {
#ifdef REELVANE_MPV_PEER
        const bool inPanel = mode.find("panel") != std::string::npos;
        MpvPeer peer(inPanel ? kPanelSize : QSize(1920, 1080), display,
                     mode.find("backward") != std::string::npos);
        if (!peer.Open(path)) {
            Fail("mpv shows no picture");
        }
        const int opened = peer.FramesPainted();
        const double start = CpuMs();
        peer.Play();
        if (!Await([&] { return peer.Ended(); }, 60000)) {
            Fail("mpv's play never ended");
        }
        cpuMs = CpuMs() - start;
        const int frames = peer.FramesPainted() - opened;
        std::printf("%.1f %.2f %d\n", PeakMegabytes(), frames > 0 ? cpuMs / frames : 0.0, frames);
        return 0;
#else
        Fail("built without libmpv");
#endif
    } else if (mode == "floor") {
        std::printf("0 %.2f 100\n", gst::SingleThreadDecodeCpuMsPerFrame(path));
        return 0;
    } else if (mode == "forward" || mode == "backward" || mode == "panel" ||
               mode == "panel-backward") {
        TMediaPlayer player;
        PictureClock clock(player);
        OpenInto(player, clock, display, path);
        if (mode.rfind("panel", 0) == 0) {
            player.SetDisplayRect(QRect(3, 3, kPanelSize.width(), kPanelSize.height()));
        }
        bool ended = false;
        QObject::connect(&player, &TMediaPlayer::OnNotify, [&] { ended = true; });
        QObject::connect(&player, &TMediaPlayer::FramePresented,
                         [&](std::int32_t position) { shown.insert(position); });
        const double start = CpuMs();
        if (mode == "backward" || mode == "panel-backward") {
            player.SetStartPos(player.Length());
            player.SetEndPos(0);
        }
        player.Play();
        if (!Await([&] { return ended; })) {
            Fail("the play never ended");
        }
        cpuMs = CpuMs() - start;
    }
    const std::size_t frames = shown.size();
    std::printf("%.1f %.2f %zu\n", PeakMegabytes(), frames > 0 ? cpuMs / double(frames) : 0.0,
                frames);
    return 0;
}

struct Figures {
    std::vector<double> peakMb, cpuPerFrame, frames;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        return Child(argv[2]);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::vector<std::string> modes = {"forward",        "backward", "panel",
                                      "panel-backward", "floor",    "idle"};
#ifdef REELVANE_MPV_PEER
    for (const char* peer : {"mpv-natural", "mpv-panel", "mpv-panel-backward"}) {
        modes.push_back(peer);
    }
#endif
    for (int threads : kThreadChoices) {
        modes.push_back(threads < 0 ? std::string("bare") : "bare:" + std::to_string(threads));
    }
    std::map<std::string, Figures> figures;
    std::vector<std::vector<double>> seeks(std::size(kThreadChoices) + 1);
    auto run = [&](const std::string& mode) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QString::fromLocal8Bit(argv[0]),
                    {QStringLiteral("--child"), QString::fromStdString(mode)});
        if (!child.waitForFinished(300000) || child.exitCode() != 0) {
            Fail("a benchmark process failed");
        }
        return child.readAllStandardOutput();
    };
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t i = 0; i < modes.size(); ++i) {
            const std::string& mode = modes[(i + std::size_t(round)) % modes.size()];
            double peak = 0, cpu = 0, frames = 0;
            if (std::sscanf(run(mode).constData(), "%lf %lf %lf", &peak, &cpu, &frames) != 3) {
                Fail("a play process printed no figures");
            }
            figures[mode].peakMb.push_back(peak);
            figures[mode].cpuPerFrame.push_back(cpu);
            figures[mode].frames.push_back(frames);
        }
        const QList<QByteArray> lines = run("seeks").split('\n');
        for (std::size_t side = 0; side < seeks.size(); ++side) {
            seeks[side].push_back(lines.value(qsizetype(side)).toDouble());
        }
    }
    std::printf("playcost_bench: h264-1080p.mov (1920x1080, 100 frames), %d rounds, a process per "
                "play, medians\n",
                rounds);
    auto median = [&](const std::string& mode, auto member) {
        return Median(figures[mode].*member);
    };
    PrintRow("peak memory, device playing forward", median("forward", &Figures::peakMb),
             "bare pipeline playing", median("bare", &Figures::peakMb), Bound::Absolute, 250, "MB");
    PrintRow("peak memory, device playing backward", median("backward", &Figures::peakMb),
             "bare pipeline playing", median("bare", &Figures::peakMb), Bound::Absolute, 250, "MB");
    PrintRow("peak memory, the window, no file open", median("idle", &Figures::peakMb),
             "bare pipeline playing", median("bare", &Figures::peakMb), Bound::None, 0, "MB");
    PrintRow("CPU per frame, device backward", median("backward", &Figures::cpuPerFrame),
             "device forward", median("forward", &Figures::cpuPerFrame), Bound::Ratio, 1.2);
    PrintRow("CPU per frame, device forward", median("forward", &Figures::cpuPerFrame),
             "bare pipeline forward", median("bare", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("peak memory, device in the panel, forward", median("panel", &Figures::peakMb),
             "bare pipeline playing", median("bare", &Figures::peakMb), Bound::Absolute, 250, "MB");
    PrintRow("peak memory, device in the panel, backward",
             median("panel-backward", &Figures::peakMb), "bare pipeline playing",
             median("bare", &Figures::peakMb), Bound::Absolute, 250, "MB");
    PrintRow("CPU per frame, device in the panel", median("panel", &Figures::cpuPerFrame),
             "device at natural size", median("forward", &Figures::cpuPerFrame), Bound::Ratio, 0.9);
    PrintRow("CPU per frame, device in the panel", median("panel", &Figures::cpuPerFrame),
             "single-thread decode floor", median("floor", &Figures::cpuPerFrame), Bound::Ratio,
             1.2);
    PrintRow("CPU per frame, in the panel, backward",
             median("panel-backward", &Figures::cpuPerFrame), "in the panel, forward",
             median("panel", &Figures::cpuPerFrame), Bound::Ratio, 1.05);
#ifdef REELVANE_MPV_PEER
    PrintRow("CPU per frame, device in the panel", median("panel", &Figures::cpuPerFrame),
             "mpv in the panel", median("mpv-panel", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("CPU per frame, in the panel, backward",
             median("panel-backward", &Figures::cpuPerFrame), "mpv in the panel, backward",
             median("mpv-panel-backward", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("CPU per frame, device at natural size", median("forward", &Figures::cpuPerFrame),
             "mpv at natural size", median("mpv-natural", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("peak memory, device in the panel, forward", median("panel", &Figures::peakMb),
             "mpv in the panel", median("mpv-panel", &Figures::peakMb), Bound::Ratio, 1.0, "MB");
    PrintRow("peak memory, device in the panel, backward",
             median("panel-backward", &Figures::peakMb), "mpv in the panel, backward",
             median("mpv-panel-backward", &Figures::peakMb), Bound::Ratio, 1.0, "MB");
    PrintRow("frames shown of 100, mpv in the panel", median("mpv-panel", &Figures::frames),
             "mpv in the panel, backward", median("mpv-panel-backward", &Figures::frames),
             Bound::None, 0, "");
#else
    std::printf("(libmpv not installed: no peer figures)\n");
#endif
    PrintRow("frames shown of 100, in the panel, backward",
             median("panel-backward", &Figures::frames), "in the panel, forward",
             median("panel", &Figures::frames), Bound::None, 0, "");
    PrintRow("frames shown of 100, device backward", median("backward", &Figures::frames),
             "device forward", median("forward", &Figures::frames), Bound::None, 0, "");
    PrintRow("frames shown of 100, device forward", median("forward", &Figures::frames),
             "bare pipeline forward", median("bare", &Figures::frames), Bound::None, 0, "");

    std::printf("\ndecoder threads, bare pipeline: peak memory playing (MB), exact seek -> "
                "painted (ms)\n");
    const double ownChoiceSeek = Median(seeks[std::size(kThreadChoices) - 1]);
    for (std::size_t i = 0; i < std::size(kThreadChoices); ++i) {
        const int threads = kThreadChoices[i];
        const std::string mode =
            threads < 0 ? std::string("bare") : "bare:" + std::to_string(threads);
        std::printf("  %-22s %8.1f MB %9.2f ms\n",
                    threads < 0 ? "decoder's own choice"
                                : ("threads: " + std::to_string(threads)).c_str(),
                    median(mode, &Figures::peakMb), Median(seeks[i]));
    }
    // The engine gives the decoder four threads at most (DecoderThreads.h): the device's seek
    // is held to a bare pipeline's with as many; what the limit trades shows beside the
    // decoder's own choice.
    const std::size_t fourThreads =
        std::size_t(std::find(std::begin(kThreadChoices), std::end(kThreadChoices), 4) -
                    std::begin(kThreadChoices));
    PrintRow("exact seek, device (engine's thread limit)", Median(seeks.back()),
             "bare, 4 decoder threads", Median(seeks[fourThreads]), Bound::Ratio, 1.05);
    PrintRow("exact seek, device (engine's thread limit)", Median(seeks.back()),
             "bare, decoder's own threads", ownChoiceSeek, Bound::None, 0);
    return 0;
}
