// Plays in which nothing new reaches the screen or the speaker for longer than the stall bound,
// though the engine is not stuck: a stretch stored as empty chunks, a picture held for seconds
// (forwards and backwards), an edit list that begins with nothing, sound alone played
// backwards, and a long keyframe interval decoded on one busy processor. Each plays to its end.
#include "device/DeviceFixture.h"
#include "support/BusyProcessor.h"

#include <QElapsedTimer>

#include <algorithm>
#include <optional>

using namespace reelvane;
using namespace reelvane::test;

namespace {

struct HealthyPlay {
    const char* what;
    const char* clip;
    std::int32_t from; // device positions: frames for AVI files, milliseconds otherwise
    std::int32_t to;
    // The longest stretch the file itself leaves without a new picture, in seconds (0: none
    // to count on, as when the stretch comes from a slow decode).
    double quietSeconds = 0;
    bool oneBusyProcessor = false;
};

void PrintTo(const HealthyPlay& play, std::ostream* out) {
    *out << play.what;
}

const HealthyPlay kHealthyPlays[] = {
    {"empty chunks", "gap.avi", 20, 200, 6},
    {"a held picture backwards", "held.mov", 7900, 100, 6},
    {"a held picture forwards", "held.mov", 800, 7500, 6},
    {"an edit list that begins with nothing", "late-start.mov", 0, 7000, 5},
    {"sound alone backwards", "sound-long.mov", 6000, 0},
    // ffmpeg itself takes 0.5 s of one processor to decode the interval; here the processor
    // is shared with eleven others, so the decode takes longer than the bound.
    {"one keyframe backwards on a busy processor", "one-keyframe.avi", 99, 0, 0, true},
    {"late in one keyframe interval on a busy processor", "one-keyframe.avi", 90, 100, 0, true},
};

} // namespace

class PlaysThatOnlyLookStuck : public DeviceFixture,
                               public ::testing::WithParamInterface<HealthyPlay> {};

TEST_P(PlaysThatOnlyLookStuck, PlayToTheirEnd) {
    const HealthyPlay& play = GetParam();
    REELVANE_SKIP_UNLESS_MADE(play.clip);
    std::optional<BusyProcessor> busy;
    if (play.oneBusyProcessor) {
        busy.emplace(11);
    }
    player->SetDisplay(display.get());
    player->SetFileName(ClipPath(play.clip));
    player->Open();
    player->SetStartPos(play.from);
    player->SetEndPos(play.to);
    QElapsedTimer clock;
    qint64 lastPicture = 0;
    qint64 longestQuiet = 0;
    QObject::connect(player.get(), &TMediaPlayer::FramePresented, [&](std::int32_t) {
        longestQuiet = std::max(longestQuiet, clock.elapsed() - lastPicture);
        lastPicture = clock.elapsed();
    });
    clock.start();
    player->Play();
    ASSERT_TRUE(WaitForNotices(1, std::chrono::seconds(60))) << "the play must end";
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful})
        << player->FailureReason().toStdString();
    EXPECT_EQ(player->Position(), play.to);
    // The quiet stretch was there, and longer than the bound: the play was put to the test.
    if (play.quietSeconds > 0) {
        EXPECT_GT(longestQuiet, play.quietSeconds * 1000 - 200);
        EXPECT_GT(longestQuiet, TMediaPlayer::kStallBound.count());
    }
}

INSTANTIATE_TEST_SUITE_P(Plays, PlaysThatOnlyLookStuck, ::testing::ValuesIn(kHealthyPlays));
