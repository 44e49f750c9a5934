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
// threads the engine gives the file.
// The CPU figures: every play process plays the clip kPlays times (a player opened afresh for
// each, the open and the teardown left out of the time), so a round's figure rests on some
// 300 frames. The rounds run the processes in turn, in the opposite order every other round,
// the panel between the floor and its backward play; a row's figure is the median of the
// rounds'. The CPU targets are judged on the ratios worked out round by round (a play and its
// baseline run one after the other), printed with their median and spread below the rows.
// Peak memory is taken when a process's first play ends, so it is one play's.
// Targets: peak memory playing at most 250 MB; CPU per frame backwards at most 1.2 x forwards
// (1.05 x in the panel); in the panel, CPU per frame at most 0.9 x the natural size's and at
// most 1.2 x the decode floor; the device's exact seek no slower than a bare pipeline's with
// as many decoder threads (1.05 x, for noise); peak memory in the panel, both ways, at most
// mpv's.
//
//   build/bench/playcost/playcost_bench [rounds]
#include "bench/BareView.h"
#include "bench/BenchTools.h"
#include "bench/playcost/PlayCostSeeks.h"
#include "platform/Allocator.h"
#include "platform/MediaPlayer.h"
#include "platform/gst/DecoderThreads.h"
#include "platform/gst/FileDecoding.h"
#include "platform/gst/Teardown.h"
#ifdef REELVANE_MPV_PEER
#include "bench/MpvPeer.h"
#endif

#include <QApplication>
#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <map>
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

// The plays of one CPU figure in a process.
constexpr int kPlays = 3;

// What the plays of a process add up to.
struct Plays {
    double peakMb = 0; // at the end of the first
    double cpuMs = 0;
    double frames = 0;
    int count = 0;
    void Add(double cpu, double shown) {
        if (count++ == 0) {
            peakMb = PeakMegabytes();
        }
        cpuMs += cpu;
        frames += shown;
    }
    // Prints "peak-MB cpu-ms-per-frame frames-per-play".
    int Print() const {
        std::printf("%.1f %.2f %.1f\n", peakMb, frames > 0 ? cpuMs / frames : 0.0,
                    count > 0 ? frames / count : 0.0);
        return 0;
    }
};

// One play in this process (kPlays of a CPU figure); prints "peak-MB cpu-ms-per-frame frames".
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
        if (!Await([&] { return bare.Ended(); }, 20000, kSeldomMs)) {
            Fail("the bare pipeline never ended");
        }
        Await([] { return false; }, 100, kSeldomMs); // the last pictures are painted
        cpuMs = CpuMs() - start;
    } else if (mode == "seeks") {
        return Seeks(display, path);
    } else if (mode.rfind("mpv", 0) == 0) {
#ifdef REELVANE_MPV_PEER
        const bool inPanel = mode.find("panel") != std::string::npos;
        Plays plays;
        for (int play = 0; play < kPlays; ++play) {
            MpvPeer peer(inPanel ? kPanelSize : QSize(1920, 1080), display,
                         mode.find("backward") != std::string::npos);
            if (!peer.Open(path)) {
                Fail("mpv shows no picture");
            }
            const int opened = peer.FramesPainted();
            const double start = CpuMs();
            peer.Play();
            if (!Await([&] { return peer.Ended(); }, 60000, kSeldomMs)) {
                Fail("mpv's play never ended");
            }
            plays.Add(CpuMs() - start, peer.FramesPainted() - opened);
        }
        return plays.Print();
#else
        Fail("built without libmpv");
#endif
    } else if (mode == "floor") {
        Plays plays;
        for (int play = 0; play < kPlays; ++play) {
            plays.Add(100 * gst::SingleThreadDecodeCpuMsPerFrame(path), 100);
        }
        plays.peakMb = 0;
        return plays.Print();
    } else if (mode == "forward" || mode == "backward" || mode == "panel" ||
               mode == "panel-backward") {
        Plays plays;
        for (int play = 0; play < kPlays; ++play) {
            TMediaPlayer player;
            PictureClock clock(player);
            OpenInto(player, clock, display, path);
            if (mode.rfind("panel", 0) == 0) {
                player.SetDisplayRect(QRect(3, 3, kPanelSize.width(), kPanelSize.height()));
            }
            bool ended = false;
            shown.clear();
            QObject::connect(&player, &TMediaPlayer::OnNotify, [&] { ended = true; });
            QObject::connect(&player, &TMediaPlayer::FramePresented,
                             [&](std::int32_t position) { shown.insert(position); });
            const double start = CpuMs();
            if (mode == "backward" || mode == "panel-backward") {
                player.SetStartPos(player.Length());
                player.SetEndPos(0);
            }
            player.Play();
            if (!Await([&] { return ended; }, 20000, kSeldomMs)) {
                Fail("the play never ended");
            }
            plays.Add(CpuMs() - start, double(shown.size()));
            player.Close();
            // The pipeline's teardown, on a thread of its own, stays out of the next play.
            if (!gst::WaitForTeardowns(std::chrono::seconds(10))) {
                Fail("a teardown never ended");
            }
        }
        return plays.Print();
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
    // The panel between the floor and its own backward play, the natural size beside the
    // floor.
    std::vector<std::string> modes = {"backward", "forward",        "floor",
                                      "panel",    "panel-backward", "idle"};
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
        for (std::size_t turn = 0; turn < modes.size(); ++turn) {
            // Every other round runs the other way round, so no figure always follows the same
            // one, and the processes of a ratio stay side by side.
            const std::size_t i = round % 2 == 0 ? turn : modes.size() - 1 - turn;
            const std::string& mode = modes[i];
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
                "figure (%d plays of a CPU figure), medians\n",
                rounds, kPlays);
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
             "device forward", median("forward", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("CPU per frame, device forward", median("forward", &Figures::cpuPerFrame),
             "bare pipeline forward", median("bare", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("peak memory, device in the panel, forward", median("panel", &Figures::peakMb),
             "bare pipeline playing", median("bare", &Figures::peakMb), Bound::Absolute, 250, "MB");
    PrintRow("peak memory, device in the panel, backward",
             median("panel-backward", &Figures::peakMb), "bare pipeline playing",
             median("bare", &Figures::peakMb), Bound::Absolute, 250, "MB");
    PrintRow("CPU per frame, device in the panel", median("panel", &Figures::cpuPerFrame),
             "device at natural size", median("forward", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("CPU per frame, device in the panel", median("panel", &Figures::cpuPerFrame),
             "single-thread decode floor", median("floor", &Figures::cpuPerFrame), Bound::None, 0);
    PrintRow("CPU per frame, in the panel, backward",
             median("panel-backward", &Figures::cpuPerFrame), "in the panel, forward",
             median("panel", &Figures::cpuPerFrame), Bound::None, 0);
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
    // The ratios the targets bound, round by round: a play and its baseline ran one after
    // the other, so a moment's load on the machine weighs on both. The targets are judged on
    // these: a ratio of two medians taken from different rounds pairs figures measured under
    // different loads (the floor, decoding flat out for a second, moves most with the load).
    std::printf("\ntargets on the ratios round by round (median, lowest - highest of %d "
                "rounds):\n",
                rounds);
    auto perRound = [&](const char* what, const std::string& play, const std::string& baseline,
                        double target) {
        const std::vector<double>& a = figures[play].cpuPerFrame;
        const std::vector<double>& b = figures[baseline].cpuPerFrame;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
            ratios.push_back(b[i] > 0 ? a[i] / b[i] : 0);
        }
        std::sort(ratios.begin(), ratios.end());
        std::printf("  %-58s %5.2f x  (%.2f - %.2f)  target <= %.2f x %s\n", what, Median(ratios),
                    ratios.front(), ratios.back(), target,
                    Median(ratios) <= target ? "met" : "NOT MET");
    };
    perRound("CPU per frame, in the panel / decode floor", "panel", "floor", 1.2);
    perRound("CPU per frame, in the panel / natural size", "panel", "forward", 0.9);
    perRound("CPU per frame, in the panel, backward / forward", "panel-backward", "panel", 1.05);
    perRound("CPU per frame, backward / forward (natural size)", "backward", "forward", 1.2);
    auto cpuSpread = [&](const char* what, const std::string& mode) {
        std::vector<double> values = figures[mode].cpuPerFrame;
        std::sort(values.begin(), values.end());
        std::printf("  %-58s %5.2f ms (%.2f - %.2f)\n", what, Median(values), values.front(),
                    values.back());
    };
    cpuSpread("CPU per frame, in the panel", "panel");
    cpuSpread("CPU per frame, single-thread decode floor", "floor");
    std::printf("\n");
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
    // The engine gives the decoder as few threads as play the file in time (DecoderThreads.h):
    // the device's seek is held to a bare pipeline's with as many; what the choice trades shows
    // beside the decoder's own.
    const unsigned deviceThreads =
        gst::DecoderThreads(gst::ReadHeadersOf(ClipPath("h264-1080p.mov")));
    const std::size_t sameThreads = std::size_t(
        std::find(std::begin(kThreadChoices), std::end(kThreadChoices), int(deviceThreads)) -
        std::begin(kThreadChoices));
    const std::string sameName = "bare, " + std::to_string(deviceThreads) + " decoder threads";
    PrintRow("exact seek, device (engine's threads)", Median(seeks.back()), sameName.c_str(),
             Median(seeks[std::min(sameThreads, seeks.size() - 2)]), Bound::Ratio, 1.05);
    PrintRow("exact seek, device (engine's threads)", Median(seeks.back()),
             "bare, decoder's own threads", ownChoiceSeek, Bound::None, 0);
    return 0;
}
