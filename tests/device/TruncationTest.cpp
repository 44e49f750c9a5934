// A file whose data ends before what its own index promised: cut short before the open, or
// shrinking while it plays. It plays what it has, then fails with the reason and stands on
// the last frame it showed; it never ends as if it had finished. A complete track that is
// only shorter than the movie ends as usual.
#include "device/DeviceFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

using namespace reelvane;
using namespace reelvane::test;

namespace {

struct CutShort {
    const char* what;
    const char* clip;
    qint64 bytesKept;  // the file is cut to this many bytes
    bool whilePlaying; // else before the open
    bool countsFrames; // AVI: positions count frames; else milliseconds
};

void PrintTo(const CutShort& cut, std::ostream* out) {
    *out << cut.what;
}

// mjpeg.avi and mjpeg.mov hold 50 pictures of about 400 bytes each after their headers; each
// cut falls about a third of the way into the pictures.
const CutShort kCuts[] = {
    {"an AVI cut short before the open, its index lost", "mjpeg.avi", 14000, false, true},
    {"a QuickTime file with its index first, cut short before the open", "front-index.mov", 12000,
     false, false},
    {"an AVI that shrinks while it plays", "mjpeg.avi", 14000, true, true},
    {"a QuickTime file that shrinks while it plays", "mjpeg.mov", 12000, true, false},
    {"a QuickTime H.264 file that shrinks while it plays", "h264.mov", 3000, true, false},
};

} // namespace

class FilesCutShort : public DeviceFixture, public ::testing::WithParamInterface<CutShort> {};

TEST_P(FilesCutShort, PlayWhatTheyHoldThenFailStandingOnTheLastFrameShown) {
    const CutShort& cut = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(cut.clip));
    ASSERT_TRUE(QFile::copy(ClipPath(cut.clip), path));
    auto cutFile = [&] { ASSERT_EQ(::truncate(path.toLocal8Bit().constData(), cut.bytesKept), 0); };
    if (!cut.whilePlaying) {
        cutFile();
    }
    player->SetDisplay(display.get());
    player->SetFileName(path);
    player->Open();
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    player->Play();
    if (cut.whilePlaying) {
        Settle(300); // a few pictures in, before the engine has read the end
        cutFile();
    }
    ASSERT_TRUE(WaitForNotices(1, std::chrono::seconds(10))) << "the play must end";
    Settle(300);
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvFailure});
    EXPECT_NE(player->FailureReason().indexOf("The file ended before its last frame"), -1)
        << player->FailureReason().toStdString();
    // What it held was played, and the device stands on the last frame on screen.
    const int shown = ShownFrame();
    EXPECT_GE(shown, 10);
    EXPECT_LT(shown, 45);
    EXPECT_EQ(player->Position(), cut.countsFrames ? shown : shown * 40);
}

INSTANTIATE_TEST_SUITE_P(Cuts, FilesCutShort, ::testing::ValuesIn(kCuts));

// The picture ends after a second, the sound a second later: both tracks are whole, and the
// play ends as usual at the movie's end.
TEST_F(DeviceFixture, ACompleteTrackShorterThanTheMovieEndsAsUsual) {
    OpenClip("short-picture.mov");
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful})
        << player->FailureReason().toStdString();
    EXPECT_EQ(player->Position(), player->Length());
    EXPECT_EQ(ShownFrame(), 24);
}
