// The slider's preview on a 1920 x 1080 H.264 file (a keyframe every 12 frames) playing in the
// panel of the real window, rounds in turn with the same play without a preview:
//   - the keyframe's picture after the pointer enters the slider, against Qt's tooltip delay,
//     at which the preview appears (it must hold a picture by then);
//   - the exact frame's picture after the pointer, moved on to a frame deep in a keyframe
//     interval, has stood still 100 ms (target: within a further 150 ms), beside a bare
//     exact seek to the same frame made while the window plays (filesrc ! decodebin !
//     videoconvert ! appsink at full size, the picture painted by a plain widget);
//   - frames of the playing picture skipped meanwhile (by the times of the frames painted;
//     tests/playback/SliderPreviewTest reads their frame codes), against the same stretch of
//     play without a preview (target: none);
//   - peak memory of a process playing the file with previews, against one playing it without.
// Each round opens the file afresh, so the keyframe's picture includes opening the reader.
//
//   build/bench/preview/preview_bench [rounds]
#include "bench/BareView.h"
#include "bench/BenchPlatform.h"
#include "bench/BenchTools.h"
#include "controls/Slider.h"
#include "platform/MediaPlayer.h"
#include "playback/PlaybackRules.h"
#include "playback/PreviewTip.h"
#include "playback/SliderPreview.h"
#include "shell/Rvdeck.h"
#include "support/FrameCode.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QProcess>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace reelvane;
using namespace reelvane::bench;

namespace {

constexpr std::int32_t kMsPerFrame = 40;
constexpr int kInterval = 12;
// The pointer standing still this long counts as resting; the exact picture is timed from then.
constexpr double kRestMs = 100;

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The memory the process holds now (resident), in megabytes.
double ResidentMegabytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    return 0;
}

// The window on temporary folders, "Window" chosen, the file playing in the panel.
class Window {
public:
    Window() {
        form_ = std::make_unique<TFormLauncher>(TLauncherPlaces{program_.path() + QLatin1Char('/'),
                                                                settings_.path() + QLatin1Char('/'),
                                                                videos_.path()});
        form_->ButtonWindow->setChecked(true);
        form_->show();
        if (!QTest::qWaitForWindowExposed(form_.get())) {
            Fail("the window never showed");
        }
        QObject::connect(form_->MediaPlayer1, &TMediaPlayer::FramePresented, form_.get(),
                         [this](std::int32_t position) { shown.push_back(position); });
        OpenAgain();
    }
    // Opens the file afresh (it plays from the start): no preview reader, no picture kept.
    void OpenAgain() {
        form_->OpenAndPresentStored(ClipPath("h264-1080p.mov"));
        if (!form_->MediaPlayer1->IsOpen()) {
            Fail("the 1080p clip does not open");
        }
    }
    TFormLauncher& Form() { return *form_; }
    TMediaPlayer& Device() { return *form_->MediaPlayer1; }
    const TPreviewTip* Tip() { return form_->Slider1->findChild<TSliderPreview*>()->Shown(); }
    // Opens the file again and waits until the play is under way.
    void PlayFromStart() {
        OpenAgain();
        if (!Await([&] { return Device().Position() >= 300; })) {
            Fail("the play never got going");
        }
    }
    // The pointer over (x, y) of the slider, the screen's cursor along.
    void PointTo(int x, int y = 6) {
        const QPoint at = form_->Slider1->mapTo(form_.get(), QPoint(x, y));
        QCursor::setPos(form_->mapToGlobal(at));
        QTest::mouseMove(form_->windowHandle(), at);
    }
    std::int32_t PositionAt(int x) { return SliderValueToPosition(form_->Slider1->ValueAt(x, 6)); }
    // Frames of the play left out among those shown since `from`.
    int SkippedSince(std::size_t from) const {
        int skipped = 0;
        for (std::size_t i = from + 1; i < shown.size(); ++i) {
            const int step = shown[i] / kMsPerFrame - shown[i - 1] / kMsPerFrame;
            skipped += step > 1 ? step - 1 : 0;
        }
        return skipped;
    }

    std::vector<std::int32_t> shown;

private:
    QTemporaryDir program_, settings_, videos_;
    std::unique_ptr<TFormLauncher> form_;
};

// A place on the slider, left of `from` at most, whose frame lies deep in a keyframe interval
// (so the exact frame is many frames' decoding from its keyframe).
int DeepPlace(Window& window, int from) {
    for (int x = from; x < 170; ++x) {
        const int frame = window.PositionAt(x) / kMsPerFrame;
        if (frame % kInterval >= kInterval - 2 && frame < 96) {
            return x;
        }
    }
    Fail("no place deep in a keyframe interval");
}

struct Round {
    double keyframeMs = 0; // entering -> the first picture kept
    bool heldAtAppearance = false;
    double appearedMs = 0;       // entering -> the preview on show
    double exactAfterRestMs = 0; // the move, + 100 ms standing still -> the exact picture
    double exactFromMoveMs = 0;  // the move -> the exact picture
    int skipped = 0;
};

// One round with the preview: enter at `enterX`, then move on to `moveX` and rest.
Round PreviewRound(Window& window, int enterX, int moveX) {
    TMediaPlayer& device = window.Device();
    window.PlayFromStart();
    const std::size_t from = window.shown.size();
    Round round;
    QElapsedTimer clock;
    const std::int32_t entered = window.PositionAt(enterX);
    const std::int32_t moved = window.PositionAt(moveX);
    double firstPicture = -1, exactPicture = -1;
    double movedAt = 0;
    const QMetaObject::Connection ready =
        QObject::connect(&device, &TMediaPlayer::PreviewReady, [&](std::int32_t position) {
            const std::optional<TPreviewPicture> picture = device.PreviewAt(position);
            if (position == entered && firstPicture < 0) {
                firstPicture = MsSince(clock);
            }
            if (position == moved && picture && picture->exact && exactPicture < 0) {
                exactPicture = MsSince(clock) - movedAt;
            }
        });
    clock.start();
    window.PointTo(enterX);
    if (!Await([&] { return window.Tip() != nullptr; }, 5000)) {
        Fail("the preview never appeared");
    }
    round.appearedMs = MsSince(clock);
    round.heldAtAppearance = !window.Tip()->Picture().isNull();
    round.keyframeMs = firstPicture;
    movedAt = MsSince(clock);
    window.PointTo(moveX);
    if (!Await([&] { return exactPicture >= 0; }, 5000)) {
        Fail("the exact picture never came");
    }
    if (test::FrameNumberOf(window.Tip()->Picture()) != moved / kMsPerFrame) {
        Fail("the preview shows another frame than the one under the pointer");
    }
    // The exact decode starts at the move; one that is done before the rest is over counts 0.
    round.exactAfterRestMs = std::max(0.0, exactPicture - kRestMs);
    round.exactFromMoveMs = exactPicture;
    round.skipped = window.SkippedSince(from);
    window.PointTo(moveX, -60); // off the slider
    QObject::disconnect(ready);
    return round;
}

// The same stretch of play without a preview, and a bare exact seek to `frame` meanwhile.
Round PlainRound(Window& window, gst::BarePipeline& bare, PlainView& view, int frame,
                 double stretchMs) {
    window.PlayFromStart();
    const std::size_t from = window.shown.size();
    QElapsedTimer clock;
    clock.start();
    Round round;
    const std::int64_t ns = std::int64_t(frame) * kMsPerFrame * 1'000'000;
    QElapsedTimer seek;
    seek.start();
    if (!bare.Seek(ns) || !WaitForPainted(view, ns)) {
        Fail("a bare seek shows no picture");
    }
    round.exactAfterRestMs = MsSince(seek);
    Await([&] { return false; }, int(std::max(0.0, stretchMs - MsSince(clock))));
    round.skipped = window.SkippedSince(from);
    return round;
}

// One play of the file in the window, with previews all along it or without; prints the
// process's peak memory and what it holds at the end of the play (the preview's reader still
// open, in the first case).
int Child(bool previews) {
    PinBenchPlatform();
    int argc = 1;
    char name[] = "preview_bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    Window window;
    window.PlayFromStart();
    if (previews) {
        for (int x = 10; x < 170 && window.Device().IsPlaying(); x += 9) {
            window.PointTo(x);
            Await([] { return false; }, 150);
        }
    }
    Await([&] { return !window.Device().IsPlaying(); });
    std::printf("%.1f %.1f\n", PeakMegabytes(), ResidentMegabytes());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        return Child(std::strcmp(argv[2], "preview") == 0);
    }
    PinBenchPlatform();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 6;
    // The processes that measure memory first, while this one is small: a process started from
    // another begins with the other's peak as its own.
    std::vector<double> peak, plainPeak, resident, plainResident;
    auto child = [&](const char* mode, std::vector<double>& peaks, std::vector<double>& held) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QString::fromLocal8Bit(argv[0]),
                      {QStringLiteral("--child"), QString::fromLatin1(mode)});
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            Fail("a benchmark process failed");
        }
        const QList<QByteArray> figures = process.readAllStandardOutput().trimmed().split(' ');
        peaks.push_back(figures.value(0).toDouble());
        held.push_back(figures.value(1).toDouble());
    };
    for (int turn = 0; turn < std::max(2, rounds / 2); ++turn) {
        InTurn(
            turn, [&] { child("preview", peak, resident); },
            [&] { child("plain", plainPeak, plainResident); });
    }

    Window window;
    const int delayMs = window.Form().Slider1->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);

    QWidget bareDisplay;
    bareDisplay.setGeometry(0, 0, 1930, 1090);
    PlainView view(&bareDisplay);
    view.setGeometry(3, 3, 1920, 1080);
    gst::BarePipeline bare(ClipPath("h264-1080p.mov"), view.Poster());
    if (!bare.Start() || !WaitForPainted(view, -1)) {
        Fail("the bare pipeline shows no picture");
    }

    std::vector<double> keyframe, appeared, exact, fromMove, bareExact, skipped, plainSkipped;
    int held = 0;
    for (int turn = -1; turn < rounds; ++turn) { // a round to warm up
        // Other places each round; each round opens the file afresh, reader and all.
        const int enterX = 12 + ((turn + 1) * 23) % 70;
        const int moveX = DeepPlace(window, enterX + 40);
        Round withPreview, without;
        InTurn(
            turn + 1, [&] { withPreview = PreviewRound(window, enterX, moveX); },
            [&] {
                without = PlainRound(window, bare, view, window.PositionAt(moveX) / kMsPerFrame,
                                     delayMs + 400.0);
            });
        if (turn < 0) {
            continue;
        }
        keyframe.push_back(withPreview.keyframeMs);
        appeared.push_back(withPreview.appearedMs);
        held += withPreview.heldAtAppearance ? 1 : 0;
        exact.push_back(withPreview.exactAfterRestMs);
        fromMove.push_back(withPreview.exactFromMoveMs);
        bareExact.push_back(without.exactAfterRestMs);
        skipped.push_back(withPreview.skipped);
        plainSkipped.push_back(without.skipped);
    }

    std::printf("preview_bench: h264-1080p.mov (1920x1080, a keyframe every 12 frames) playing in "
                "the panel, %d rounds in turn, medians\n",
                rounds);
    PrintRow("keyframe picture after entering the slider", Median(keyframe), "Qt's tooltip delay",
             delayMs, Bound::Absolute, delayMs);
    std::printf("preview on show at %.0f ms (median), holding a picture in %d of %d rounds\n",
                Median(appeared), held, rounds);
    PrintRow("exact picture, after 100 ms at rest", Median(exact), "bare exact seek, playing",
             Median(bareExact), Bound::Absolute, 150);
    PrintRow("exact picture, from the move", Median(fromMove), "bare exact seek, playing",
             Median(bareExact), Bound::None, 0);
    PrintRow("frames skipped while previewing", Median(skipped), "same play, no preview",
             Median(plainSkipped), Bound::Absolute, 0, "");
    std::printf("  (most skipped in a round: %.0f with previews, %.0f without)\n",
                *std::max_element(skipped.begin(), skipped.end()),
                *std::max_element(plainSkipped.begin(), plainSkipped.end()));
    PrintRow("peak memory, playing with previews", Median(peak), "playing, no preview",
             Median(plainPeak), Bound::None, 0, "MB");
    PrintRow("memory held after the play, reader open", Median(resident), "played, no preview",
             Median(plainResident), Bound::None, 0, "MB");
    return 0;
}
