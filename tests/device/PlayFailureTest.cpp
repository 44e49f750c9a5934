// Plays that go wrong: a play that stalls and one the engine breaks off end with the failure
// notice and the reason, and leave a stopped device that still works. File names whose bytes
// are not UTF-8 open and play.
#include "device/DeviceFixture.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/gst/ReadHold.h"

#include <QTemporaryDir>
#include <filesystem>

using namespace reelvane;
using namespace reelvane::test;

namespace {

constexpr int kFailure = TMediaPlayer::nvFailure;

// Engines made while it lives stop reading their file at `offset`.
struct HeldReads {
    explicit HeldReads(std::int64_t offset) { gst::HoldFileReadsFrom(offset); }
    ~HeldReads() { gst::HoldFileReadsFrom(-1); }
};

} // namespace

class FailingPlay : public DeviceFixture {
protected:
    // Plays the matrix clip `name` from the start and waits for its one notice.
    void PlayUntilTheNotice(const char* name, std::chrono::milliseconds timeout) {
        OpenClip(QStringLiteral("matrix/") + QLatin1String(name));
        player->Play();
        ASSERT_TRUE(WaitForNotices(1, timeout)) << "the play must end";
        Settle(300);
    }

    // After the failure the device stands still and still does what it is asked: a seek to
    // `frame5`, the position of frame 5, shows that frame.
    void StaysStoppedAndUsable(std::int32_t frame5) {
        const std::int32_t stopped = player->Position();
        Settle(300);
        EXPECT_EQ(player->Position(), stopped);
        EXPECT_EQ(notices.size(), 1u);
        player->Seek(frame5);
        ASSERT_TRUE(WaitForFrameAt(frame5));
        EXPECT_EQ(ShownFrame(), 5);
    }
};

// The file's reads stop a third of the way in, as on a hung network share: nothing moves
// any more, and the play ends with the failure notice after the bound.
TEST_F(FailingPlay, AStalledPlayEndsWithTheFailureNoticeAndStops) {
    const HeldReads held(12000);
    OpenClip("mjpeg.avi");
    player->Play();
    ASSERT_TRUE(WaitForNotices(1, TMediaPlayer::kStallBound + std::chrono::seconds(8)))
        << "the play must end";
    EXPECT_EQ(notices, std::vector<int>{kFailure});
    EXPECT_NE(player->FailureReason().indexOf("nothing moved"), -1)
        << player->FailureReason().toStdString();
    EXPECT_LT(player->Position(), 20);
    StaysStoppedAndUsable(5);
}

TEST_F(FailingPlay, AnEngineErrorEndsThePlayWithTheFailureNoticeAndTheEnginesReason) {
    PlayUntilTheNotice("mov-broken-sample.mov", std::chrono::seconds(8));
    EXPECT_EQ(notices, std::vector<int>{kFailure});
    EXPECT_NE(player->FailureReason().indexOf("QuickTime demuxer"), -1)
        << player->FailureReason().toStdString();
    StaysStoppedAndUsable(200);
}

TEST_F(DeviceFixture, ANameThatIsNotUtf8OpensAndPlays) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // "café.avi" as an old disk stores it: Latin-1, not UTF-8.
    const QString path = PathFromBytes(dir.path().toUtf8() + "/caf\xE9.avi");
    ASSERT_TRUE(HasStrayBytes(path));
    std::filesystem::copy_file(FsPath(ClipPath("mjpeg.avi")), FsPath(path));

    player->SetDisplay(display.get());
    player->SetFileName(path);
    player->Open();
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); })) << "no first picture";
    EXPECT_EQ(player->FileName(), path);
    EXPECT_EQ(ShownFrame(), 0);
    player->SetStartPos(45);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful});
    EXPECT_EQ(ShownFrame(), 49);

    // A missing one is named readably.
    player->SetFileName(PathFromBytes(dir.path().toUtf8() + "/gone\xE9.avi"));
    try {
        player->Open();
        FAIL() << "a missing file opened";
    } catch (const EMCIDeviceError& error) {
        EXPECT_NE(std::string(error.what()).find("gone\xC3\xA9.avi"), std::string::npos)
            << error.what();
    }
}
