// What a sound track costs the device's open and seek: a 568 x 320 H.264 MOV with AAC sound
// beside the same file without its sound track, on TMediaPlayer in the same run, the two
// files in turn at every step, the first of each pair alternating.
//   - open: Open() called -> the first frame painted in the display;
//   - seek: Seek() on the stopped device -> the frame painted, to frames spread over the file;
//   - play: Play() from a frame -> the first frame painted after it.
// Where libmpv is installed, it opens the file with sound too (loadfile -> the first frame
// rendered by its software renderer and painted), taking turns with the device.
// Targets: the open with sound no slower than 1.1 x without, the seek 1.2 x; the open no
// slower than mpv's.
//
//   build/bench/sound/sound_bench [rounds]
#include "bench/BenchTools.h"
#include "platform/MediaPlayer.h"
#include "platform/gst/Teardown.h"
#ifdef REELVANE_MPV_PEER
#include "bench/MpvPeer.h"
#endif

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace reelvane;
using namespace reelvane::bench;

namespace {

constexpr std::int32_t kMsPerFrame = 40;
constexpr int kSeekFrames[] = {137, 12, 201, 64, 249, 90, 3, 176, 118, 40};

// One file on a device of its own.
struct Side {
    Side(QWidget& display, const char* clip)
        : display(display), path(ClipPath(clip)), clock(player) {}
    double Open() { return OpenInto(player, clock, display, path); }
    double Seek(int frame) {
        clock.Start(frame * kMsPerFrame);
        player.Seek(frame * kMsPerFrame);
        return clock.Wait();
    }
    double Play() {
        clock.Start(); // the first frame after the one the last seek showed
        player.Play();
        const double ms = clock.Wait();
        player.Stop();
        return ms;
    }
    void Close() {
        player.Close();
        // The closed pipeline stops on the teardown thread: not during the next figure.
        gst::WaitForTeardowns(std::chrono::seconds(10));
    }

    QWidget& display;
    QString path;
    TMediaPlayer player;
    PictureClock clock;
    std::vector<double> open, seek, play;
};

// Runs `step` on both sides, the first alternating with `turn`.
void OnBothSides(int turn, Side& a, Side& b, const std::function<void(Side&)>& step) {
    InTurn(
        turn, [&] { step(a); }, [&] { step(b); });
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 40;
    QWidget soundDisplay;
    soundDisplay.setGeometry(0, 0, 600, 400);
    soundDisplay.show();
    QWidget muteDisplay;
    muteDisplay.setGeometry(0, 0, 600, 400);
    muteDisplay.show();
    Side sound(soundDisplay, "h264-aac.mov");
    Side mute(muteDisplay, "h264-mute.mov");
#ifdef REELVANE_MPV_PEER
    QWidget peerDisplay;
    peerDisplay.setGeometry(0, 0, 600, 400);
    peerDisplay.show();
    MpvPeer peer(QSize(568, 320), peerDisplay, false);
    std::vector<double> peerOpen;
#endif
    for (int round = -1; round < rounds; ++round) { // a round to warm up
        const bool counted = round >= 0;
        int turn = round + 1;
        OnBothSides(turn++, sound, mute, [&](Side& side) {
            const double ms = side.Open();
            if (counted) {
                side.open.push_back(ms);
            }
        });
#ifdef REELVANE_MPV_PEER
        {
            QElapsedTimer clock;
            clock.start();
            if (!peer.Open(sound.path)) {
                Fail("mpv shows no picture");
            }
            if (counted) {
                peerOpen.push_back(MsSince(clock));
            }
            peer.Close();
        }
#endif
        for (int frame : kSeekFrames) {
            OnBothSides(turn++, sound, mute, [&](Side& side) {
                const double ms = side.Seek(frame);
                if (counted) {
                    side.seek.push_back(ms);
                }
            });
        }
        OnBothSides(turn++, sound, mute, [&](Side& side) {
            const double ms = side.Play();
            if (counted) {
                side.play.push_back(ms);
            }
        });
        OnBothSides(turn, sound, mute, [](Side& side) { side.Close(); });
    }
    std::printf("sound_bench: h264-aac.mov (568x320 H.264, AAC stereo) beside h264-mute.mov (the "
                "same without sound), %d rounds, medians of %zu opens, %zu seeks\n",
                rounds, sound.open.size(), sound.seek.size());
    PrintRow("open -> first frame, with sound", Median(sound.open), "without sound",
             Median(mute.open), Bound::Ratio, 1.1);
#ifdef REELVANE_MPV_PEER
    PrintRow("open -> first frame, with sound", Median(sound.open), "mpv, the same file",
             Median(peerOpen), Bound::Ratio, 1.0);
#endif
    PrintRow("seek -> frame, with sound", Median(sound.seek), "without sound", Median(mute.seek),
             Bound::Ratio, 1.2);
    PrintRow("play -> first frame moving, with sound", Median(sound.play), "without sound",
             Median(mute.play), Bound::None, 0);
    return 0;
}
