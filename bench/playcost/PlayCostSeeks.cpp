#include "bench/playcost/PlayCostSeeks.h"

#include "bench/BareView.h"
#include "bench/BenchTools.h"
#include "platform/MediaPlayer.h"

#include <QElapsedTimer>

#include <cstdint>
#include <cstdio>
#include <iterator>
#include <memory>
#include <vector>

namespace reelvane::bench {

namespace {

constexpr int kSeekFrames[] = {11, 23, 35, 47, 59, 71, 83, 95, 5, 17, 29, 41, 53, 65, 77, 89};

} // namespace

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

} // namespace reelvane::bench
