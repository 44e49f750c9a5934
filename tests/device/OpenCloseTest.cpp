// Opening and closing: what the device knows right after an open, what a close leaves, and
// the commands a closed device refuses.
#include "device/Clips.h"
#include "device/DeviceFixture.h"
#include "platform/Errors.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace reelvane;
using namespace reelvane::test;

// Each entry of kVideoClips gets its own run with a fresh fixture. The expected length comes from
// the clip, while the size, the rectangle and frame code 0 are fixed here, so a clip added to the
// table must be 160 x 120 and begin with frame 0.
class OpenEveryClip : public DeviceFixture, public ::testing::WithParamInterface<VideoClip> {};

TEST_P(OpenEveryClip, KnowsLengthAndSizeShowsFrameZeroAndDoesNotPlay) {
    const VideoClip clip = GetParam();
    OpenClip(clip.name);
    EXPECT_TRUE(player->IsOpen());
    EXPECT_TRUE(player->HasVideo());
    EXPECT_EQ(player->Length(), clip.Length());
    EXPECT_EQ(player->NaturalSize(), QSize(160, 120));
    EXPECT_EQ(player->DisplayRect(), QRect(3, 3, 160, 120));
    EXPECT_EQ(player->Position(), 0);
    EXPECT_EQ(ShownFrame(), 0);
    // Time for an unwanted play to show itself: at 40 ms a frame, 200 ms would move the position
    // about five frames on, and the repeated checks would see it.
    Settle(200);
    EXPECT_EQ(player->Position(), 0) << "an open must not play";
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_TRUE(notices.empty());
}

INSTANTIATE_TEST_SUITE_P(Clips, OpenEveryClip, ::testing::ValuesIn(kVideoClips));

TEST_F(DeviceFixture, AudioOnlyFileOpensWithoutPicture) {
    player->SetDisplay(display.get());
    player->SetFileName(ClipPath("audio-only.avi"));
    player->Open();
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    EXPECT_TRUE(player->IsOpen());
    EXPECT_FALSE(player->HasVideo());
    EXPECT_EQ(player->NaturalSize(), QSize(0, 0));
    EXPECT_EQ(player->DisplayRect(), std::nullopt);
    EXPECT_EQ(player->Length(), 50) << "2 s counted in frames of 25 per second";
    EXPECT_TRUE(display->findChildren<QWidget*>().isEmpty()) << "no picture widget";
    // Leaves 10 of the 50 frames, 0.4 s of sound, so the play is short and still runs to the
    // file's own end.
    player->SetStartPos(40);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful});
    EXPECT_EQ(player->Position(), 50);
}

TEST_F(DeviceFixture, OpenClosesThePreviousFileAndItsPendingPlay) {
    OpenClip("mjpeg.avi");
    player->Play();
    // No close comes between, so this open itself has to end the running play. The length then
    // reads 2000 because a .mov counts milliseconds where the .avi counted 50 frames.
    OpenClip("h264.mov");
    EXPECT_EQ(player->Length(), 2000);
    EXPECT_EQ(player->FileName(), ClipPath("h264.mov"));
    // Notices arrive as queued events, so the event loop has to run before they are counted;
    // exactly one is due, for the play that was cut off.
    Settle(200);
    EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvAborted});
    EXPECT_EQ(display->findChildren<QWidget*>().size(), 1) << "one picture in the display";
}

TEST_F(DeviceFixture, CloseKeepsDisplayAndClearsThePicture) {
    OpenClip("mjpeg.avi");
    player->Seek(13);
    ASSERT_TRUE(WaitForFrameAt(13));
    // Proves that a frame code was readable in the display before the close; without it the -1
    // below could come from a picture that was never there.
    ASSERT_EQ(ShownFrame(), 13);
    player->Close();
    EXPECT_FALSE(player->IsOpen());
    EXPECT_EQ(player->Display(), display.get());
    EXPECT_EQ(FrameNumberOf(display->grab(QRect(3, 3, 160, 120)).toImage()), -1)
        << "a repaint after close shows no frame";
    player->Close(); // nothing when closed
    // The kept display takes the next file's picture.
    player->SetFileName(ClipPath("cinepak.avi"));
    // Drops the positions noted for the first file, so that the wait below ends only on a picture
    // of the new one.
    presented.clear();
    player->Open();
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); }));
    EXPECT_EQ(ShownFrame(), 0);
}

TEST_F(DeviceFixture, ClosedDeviceRefusesCommands) {
    // The lambdas look the player up when they are called, so one table serves all three closed
    // states below.
    const std::vector<std::pair<const char*, std::function<void()>>> commands = {
        {"play", [&] { player->Play(); }},   {"resume", [&] { player->Resume(); }},
        {"pause", [&] { player->Pause(); }}, {"stop", [&] { player->Stop(); }},
        {"seek", [&] { player->Seek(5); }},  {"length", [&] { (void)player->Length(); }},
    };
    auto expectRefusals = [&](const char* when) {
        for (const auto& [name, command] : commands) {
            try {
                // A command that returns is recorded as a failure and the loop goes on, so one run
                // names every command that was not refused.
                command();
                ADD_FAILURE() << name << " did not throw " << when;
            } catch (const EMCIDeviceError& error) {
                EXPECT_STREQ(error.what(), "No MCI device open") << name << " " << when;
            }
        }
    };
    expectRefusals("before any open");
    OpenClip("mjpeg.avi");
    player->Close();
    expectRefusals("after close");
    // A failed open must leave the device as closed as it was before, with the same refusals and
    // no picture or rectangle.
    player->SetFileName(ClipPath("text.avi"));
    EXPECT_THROW(player->Open(), EMCIDeviceError);
    expectRefusals("after a failed open");
    EXPECT_FALSE(player->HasVideo());
    EXPECT_EQ(player->DisplayRect(), std::nullopt);
    EXPECT_TRUE(notices.empty());
}

TEST_F(DeviceFixture, DisplayRectangleIsPutAndReadBack) {
    OpenClip("mjpeg.avi");
    // A width and height of 0 stand for the picture's own size, so this reads back as 160 x 120 at
    // (10, 20); a size that is given, such as 80 x 60, reads back unchanged.
    player->SetDisplayRect(QRect(10, 20, 0, 0));
    EXPECT_EQ(player->DisplayRect(), QRect(10, 20, 160, 120));
    player->SetDisplayRect(QRect(0, 0, 80, 60));
    EXPECT_EQ(player->DisplayRect(), QRect(0, 0, 80, 60));
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    player->Seek(21);
    ASSERT_TRUE(WaitForFrameAt(21));
    EXPECT_EQ(ShownFrame(), 21);
    // The old place overlaps the new one but lies 7 pixels right and 17 down of it, so a frame
    // code reads here only if the picture is still drawn at (10, 20).
    EXPECT_EQ(FrameNumberOf(display->grab(QRect(10, 20, 160, 120)).toImage()), -1)
        << "the picture moved away from the old place";
}

// Units follow the file name, not the contents: only ".avi" and ".AVI" count frames.
TEST_F(DeviceFixture, UnitsFollowTheExactExtension) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        std::int32_t length;
    } cases[] = {{"clip.avi", 50},   {"clip.AVI", 50},       {"clip.Avi", 2000},
                 {"clip.aVI", 2000}, {"clip.avi.mov", 2000}, {"avi", 2000}};
    for (const auto& entry : cases) {
        const QString path = dir.filePath(entry.name);
        // Every case is a copy of the same AVI, so a difference in length can come only from the
        // name.
        ASSERT_TRUE(QFile::copy(ClipPath("mjpeg.avi"), path));
        player->SetDisplay(display.get());
        player->SetFileName(path);
        player->Open();
        player->SetDisplayRect(QRect(3, 3, 0, 0));
        EXPECT_EQ(player->Length(), entry.length) << entry.name;
        // Both positions mean frame 20: 20 counted in frames, or 800 ms at 40 ms a frame.
        player->Seek(entry.length == 50 ? 20 : 800);
        Settle(100);
        EXPECT_EQ(ShownFrame(), 20) << entry.name;
        player->Close();
    }
}

// A close returns before the pipeline has stopped: the next open, right after it, must get
// its own picture and position and see nothing of the closed file's frames.
TEST_F(DeviceFixture, OpenRightAfterClosingAPlayingDeviceSeesNothingOfTheOldFile) {
    const char* const files[] = {"h264.mov", "mjpeg.avi", "h264.mov", "cinepak.avi"};
    for (const char* file : files) {
        OpenClip(file);
        player->SetStartPos(0);
        // For the .avi files this is frame 2; for h264.mov it is 2 ms, still inside frame 0.
        player->SetEndPos(2); // a short play: its frames and its end are in flight at the close
        player->Play();
        Settle(20);
        player->Close();
        EXPECT_FALSE(player->IsOpen());
        player->SetFileName(ClipPath("mjpeg.avi"));
        // Cleared before the open, so that a late frame of the closed file would land in the list
        // checked below.
        presented.clear();
        player->Open();
        player->SetDisplayRect(QRect(3, 3, 0, 0));
        player->Seek(17);
        ASSERT_TRUE(WaitForFrameAt(17)) << "after closing " << file;
        Settle(100);
        EXPECT_EQ(ShownFrame(), 17) << "after closing " << file;
        EXPECT_EQ(player->Position(), 17) << "after closing " << file;
        for (std::int32_t position : presented) {
            // Position 0 is the open's own picture and 17 the seek's; a 1 or 2 here would be left
            // over from the closed play.
            EXPECT_EQ(position, position == 0 ? 0 : 17) << "after closing " << file;
        }
        player->Close();
    }
}

TEST_F(DeviceFixture, FilesWithSoundPlayThroughTheOutputTheFirstOneFound) {
    // The first open tries the audio outputs; the later ones make the one it found directly.
    for (int open = 0; open < 3; ++open) {
        SCOPED_TRACE(open);
        OpenClip("sound.avi");
        player->SetStartPos(40);
        player->Play();
        // Notices add up over the three opens, so round 0 waits for one, round 1 for two and round
        // 2 for three, and the last is this round's.
        ASSERT_TRUE(WaitForNotices(std::size_t(open) + 1));
        EXPECT_EQ(notices.back(), TMediaPlayer::nvSuccessful);
        EXPECT_EQ(player->Position(), 50);
        Settle(100);
        // The position stands at the length, 50, while the picture stays on the last frame, 49.
        EXPECT_EQ(ShownFrame(), 49);
    }
}
