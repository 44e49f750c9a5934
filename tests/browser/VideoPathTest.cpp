// The path of a video chosen in the browser: its folder and its name joined.
#include "browser/VideoPath.h"

#include <gtest/gtest.h>

using namespace reelvane;

namespace {

TEST(VideoPath, JoinsDirectoryAndItem) {
    EXPECT_EQ(JoinVideoPath("/", "clip.avi"), "/clip.avi");
    EXPECT_EQ(JoinVideoPath("/videos", "clip.avi"), "/videos/clip.avi");
    EXPECT_EQ(JoinVideoPath("/videos/", "clip.avi"), "/videos/clip.avi");
    EXPECT_EQ(JoinVideoPath("/media/usb", "a b.MOV"), "/media/usb/a b.MOV");
}

} // namespace
