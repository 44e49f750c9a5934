// A clip cut without re-encoding starts at a picture whose references were cut away: the
// pictures before the first keyframe never show broken. At their positions the first whole
// picture stands, and positions and length stay what the file's index says.
#include "device/DeviceFixture.h"

#include <set>

using namespace reelvane;
using namespace reelvane::test;

namespace {

// The clips of make-matrix.sh: source frames 10 to 49, so stored frame n shows frame n + 10;
// the first keyframe is source frame 25, stored frame 15.
constexpr int kCut = 10;
constexpr int kFirstWhole = 25;

class CutClip : public DeviceFixture, public ::testing::WithParamInterface<const char*> {
protected:
    bool Avi() const { return QString::fromLatin1(GetParam()).endsWith(".avi"); }
    std::int32_t PositionOf(int stored) const { return Avi() ? stored : stored * 40; }
};

TEST_P(CutClip, PicturesBeforeTheFirstKeyframeShowTheFirstWholeOne) {
    const QString clip = QStringLiteral("matrix/") + QLatin1String(GetParam());
    REELVANE_SKIP_UNLESS_MADE(clip);
    OpenClip(clip);
    EXPECT_EQ(player->Length(), PositionOf(50 - kCut));
    EXPECT_EQ(ShownFrame(), kFirstWhole);

    // A position before the keyframe: the position is the one asked for, the picture the
    // first whole one.
    presented.clear();
    player->Seek(PositionOf(5));
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); }));
    Settle();
    EXPECT_EQ(player->Position(), PositionOf(5));
    EXPECT_EQ(ShownFrame(), kFirstWhole);
    // After the keyframe every position shows its own picture.
    player->Seek(PositionOf(20));
    ASSERT_TRUE(WaitForFrameAt(PositionOf(20)));
    EXPECT_EQ(ShownFrame(), 20 + kCut);

    // Played from the start, every picture on screen is whole.
    std::set<int> shown;
    QObject::connect(player.get(), &TMediaPlayer::FramePresented, player.get(),
                     [&](std::int32_t) { shown.insert(ShownFrame()); });
    player->SetStartPos(0);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful});
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(*shown.begin(), kFirstWhole) << "a broken or earlier picture was shown";
    EXPECT_EQ(*shown.rbegin(), 49);
}

INSTANTIATE_TEST_SUITE_P(Clips, CutClip, ::testing::Values("h264-cut.mov", "h264-cut.avi"),
                         [](const auto& info) { return std::string(info.param).substr(9, 3); });

} // namespace
