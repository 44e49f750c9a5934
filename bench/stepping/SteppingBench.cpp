// Frame steps at 1920 x 1080 (H.264, a keyframe every 12 frames) on TMediaPlayer, beside the
// bare pipeline's exact seek to the same frames in the same run, rounds in alternating order:
//   - the first step back into a keyframe interval: from a keyframe to the frame before it,
//     which has to decode the whole interval before;
//   - the following steps back through that interval, onto the frames the first one kept;
//   - a step forward from a frame just sought;
//   - bare: filesrc ! decodebin ! videoconvert ! appsink, an exact seek to the frame the first
//     step goes to, the picture painted by a plain widget.
// Each figure runs from the call to the frame painted on the GUI thread (offscreen platform).
// Then a walk back through h264-1080p.avi (the same picture as an AVI, 125 frames) in the
// panel (349 x 196), one step every 100 ms as a user holding the key makes them: 100 steps
// across 8 keyframes, from frame 109 down to 9, the interval before each one decoded
// ahead while the walk is in it; its slowest step and its median, keyframes included. The
// walk's first keyframe (108) comes one step after its start, so the interval before it has a
// single step's time to be decoded; the slowest step past it is shown too.
// Targets: a step onto a kept frame within one refresh (16 ms); the first step of an interval
// no slower than 1.1 x the bare exact seek; every step of the walk within 16 ms.
//
//   build/bench/stepping/stepping_bench [rounds]
#include "bench/BareView.h"
#include "bench/BenchTools.h"
#include "platform/MediaPlayer.h"
#include "support/FrameCode.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace reelvane;
using namespace reelvane::bench;

namespace {

constexpr int kFrames = 100;
constexpr int kInterval = 12;
constexpr std::int32_t kMsPerFrame = 40;

std::int64_t NsOf(int frame) {
    return std::int64_t(frame) * kMsPerFrame * 1'000'000;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString path = ClipPath("h264-1080p.mov");

    QWidget display;
    display.setGeometry(0, 0, 1930, 1090);
    display.show();
    TMediaPlayer player;
    PictureClock clock(player);
    OpenInto(player, clock, display, path);
    auto step = [&](int frame) {
        clock.Start(frame * kMsPerFrame);
        player.Seek(frame * kMsPerFrame);
        const double ms = clock.Wait();
        if (test::FrameNumberOf(player.FrameOnScreen()) != frame) {
            Fail("a step showed another frame than the one asked for");
        }
        return ms;
    };

    QWidget bareDisplay;
    bareDisplay.setGeometry(0, 0, 1930, 1090);
    bareDisplay.show();
    PlainView view(&bareDisplay);
    view.setGeometry(3, 3, 1920, 1080);
    view.show();
    gst::BarePipeline bare(path, view.Poster());
    if (!bare.Start() || !WaitForPainted(view, -1)) {
        Fail("the bare pipeline shows no picture");
    }
    auto bareSeek = [&](int frame) {
        QElapsedTimer elapsed;
        elapsed.start();
        if (!bare.Seek(NsOf(frame)) || !WaitForPainted(view, NsOf(frame))) {
            Fail("a bare seek shows no picture");
        }
        return MsSince(elapsed);
    };

    for (int frame : {50, 23, 71, 11}) { // warm-up: decoder and converter at work once
        step(frame);
        bareSeek(frame);
    }
    std::vector<double> first, following, forward, exact;
    for (int round = 0; round < rounds; ++round) {
        for (int keyframe = kFrames - kFrames % kInterval; keyframe >= kInterval;
             keyframe -= kInterval) {
            auto device = [&] {
                step(keyframe); // a seek onto a keyframe keeps nothing of the interval before
                first.push_back(step(keyframe - 1));
                for (int frame = keyframe - 2; frame >= keyframe - kInterval; --frame) {
                    following.push_back(step(frame));
                }
            };
            auto baseline = [&] {
                bareSeek(keyframe);
                exact.push_back(bareSeek(keyframe - 1));
            };
            InTurn(round, device, baseline);
        }
    }

    // Forward from a frame a seek has just decoded; the walk back kept other intervals.
    for (int round = 0; round < rounds; ++round) {
        for (int keyframe = 0; keyframe + kInterval <= kFrames; keyframe += kInterval) {
            step(keyframe + 5);
            forward.push_back(step(keyframe + 6));
        }
    }

    // The walk: the display at the panel's size, a fresh device so nothing is kept yet.
    std::vector<double> walk, walkBoundaries;
    double walkSlowest = 0;
    double walkSlowestLater = 0; // past the walk's first keyframe
    for (int round = 0; round < rounds; ++round) {
        TMediaPlayer walker;
        PictureClock walkClock(walker);
        OpenInto(walker, walkClock, display, ClipPath("h264-1080p.avi"));
        walker.SetDisplayRect(QRect(3, 3, 349, 196));
        auto walkStep = [&](int frame) {
            walkClock.Start(frame);
            walker.Seek(frame);
            const double ms = walkClock.Wait();
            if (test::FrameNumberOf(walker.FrameOnScreen()) != frame) {
                Fail("a step of the walk showed another frame than the one asked for");
            }
            return ms;
        };
        walkStep(109); // where the walk starts: its interval decoded, nothing before it
        Await([] { return false; }, 100);
        for (int frame = 108; frame >= 9; --frame) {
            QElapsedTimer pace;
            pace.start();
            const double ms = walkStep(frame);
            walk.push_back(ms);
            if (frame % kInterval == kInterval - 1) {
                walkBoundaries.push_back(ms); // the first step into an interval
            }
            walkSlowest = std::max(walkSlowest, ms);
            if (frame < 108 - kInterval) {
                walkSlowestLater = std::max(walkSlowestLater, ms);
            }
            Await([] { return false; }, std::max(0, 100 - int(pace.elapsed())));
        }
    }

    std::printf("stepping_bench: h264-1080p.mov (1920x1080, keyframe every %d frames), %d rounds, "
                "medians of %zu first steps, %zu following steps\n",
                kInterval, rounds, first.size(), following.size());
    const double bareMs = Median(exact);
    PrintRow("step back onto a kept frame", Median(following), "bare exact seek", bareMs,
             Bound::Absolute, 16);
    PrintRow("first step back into an interval", Median(first), "bare exact seek", bareMs,
             Bound::Ratio, 1.1);
    PrintRow("step forward from a frame just sought", Median(forward), "bare exact seek", bareMs,
             Bound::None, 0);
    std::printf("walk back at 10 steps a second, h264-1080p.avi in the panel: %zu steps, %zu "
                "across a keyframe\n",
                walk.size(), walkBoundaries.size());
    PrintRow("walk: slowest step", walkSlowest, "bare exact seek", bareMs, Bound::Absolute, 16);
    PrintRow("walk: slowest step past its first keyframe", walkSlowestLater, "bare exact seek",
             bareMs, Bound::Absolute, 16);
    PrintRow("walk: median step", Median(walk), "bare exact seek", bareMs, Bound::Absolute, 16);
    PrintRow("walk: median first step into an interval", Median(walkBoundaries), "bare exact seek",
             bareMs, Bound::Absolute, 16);
    return 0;
}
