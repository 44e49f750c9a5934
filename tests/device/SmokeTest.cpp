/*
 * Takes one clip through open, seek, play to the end and play back to the start, checking
 * position, picture and notices at each stage.
 */
#include "device/DeviceFixture.h"

using namespace reelvane;
using namespace reelvane::test;

TEST_F(DeviceFixture, Smoke) {
    OpenClip("mjpeg.avi");
    EXPECT_EQ(player->Length(), 50);
    EXPECT_EQ(player->NaturalSize(), QSize(160, 120));
    EXPECT_EQ(ShownFrame(), 0);
    player->Seek(17);
    EXPECT_EQ(player->Position(), 17);
    ASSERT_TRUE(WaitForFrameAt(17));
    EXPECT_EQ(ShownFrame(), 17);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices[0], TMediaPlayer::nvSuccessful);
    // The end position is 50, one past the last frame, so the picture stays on 49.
    EXPECT_EQ(player->Position(), 50);
    Settle();
    EXPECT_EQ(ShownFrame(), 49);
    player->SetEndPos(0);
    player->Play();
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(notices[1], TMediaPlayer::nvSuccessful);
    Settle();
    EXPECT_EQ(ShownFrame(), 0);
    EXPECT_EQ(player->Position(), 0);
}
