// A picture shown at another size than its own is scaled smoothly: in the panel when it is
// fitted, and in the driver's full-screen window. A picture shown smaller than its own size
// comes from the engine at the size it is shown, while the frame saved stays the decoded one
// at its own size.
#include "device/DeviceFixture.h"
#include "platform/gst/DriverWindow.h"
#include "platform/gst/VideoSurface.h"

#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace reelvane;
using namespace reelvane::gst;
using namespace reelvane::test;

namespace {

// Left half black, right half white.
QImage HalfBlackHalfWhite(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width() / 2; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 0));
        }
    }
    return image;
}

// The grey levels along the middle row of `picture`. Scaled by repeating pixels, the edge
// stays a jump from black to white; scaled smoothly, it passes through many greys.
std::set<int> GreysAcrossTheEdge(const QImage& picture) {
    std::set<int> greys;
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    for (int x = 0; x < image.width(); ++x) {
        greys.insert(qGray(image.pixel(x, image.height() / 2)));
    }
    return greys;
}

TEST(PictureScaling, TheFittedPictureInThePanelIsScaledSmoothly) {
    QWidget display;
    display.resize(200, 200);
    auto* surface = new VideoSurface(&display);
    surface->setGeometry(0, 0, 160, 40);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
    surface->Present(HalfBlackHalfWhite({16, 4}));
    EXPECT_GT(GreysAcrossTheEdge(surface->grab().toImage()).size(), 5u);
    // At its own size the picture is drawn pixel for pixel.
    surface->setGeometry(0, 0, 16, 4);
    surface->Present(HalfBlackHalfWhite({16, 4}));
    EXPECT_EQ(surface->grab().toImage().convertToFormat(QImage::Format_RGB32),
              HalfBlackHalfWhite({16, 4}));
}

TEST(PictureScaling, TheFullScreenWindowEnlargesSmoothly) {
    DriverWindow window;
    window.Present(HalfBlackHalfWhite({16, 12}), false);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_GT(window.width(), 160);
    EXPECT_GT(GreysAcrossTheEdge(window.grab().toImage()).size(), 5u);
}

// The picture in the display and the frame a save takes, after the latest frame presented.
struct Shown {
    QSize size;
    int frame = -1;
};
Shown OnSurface(QWidget& display) {
    const auto* surface = display.findChild<VideoSurface*>();
    return surface ? Shown{surface->Frame().size(), FrameNumberOf(surface->Frame())} : Shown{};
}

} // namespace

TEST_F(DeviceFixture, APictureShownSmallerComesAtItsShownSizeAndIsSavedAtItsOwn) {
    OpenClip("vga.avi"); // 640 x 480
    player->SetDisplayRect(QRect(3, 3, 160, 120));
    // A seek's frame, a kept frame stepped back onto, and frames of a play: each at the size
    // shown, each saved as the decoder made it.
    auto check = [&](const char* what) {
        const Shown shown = OnSurface(*display);
        const QImage saved = player->FrameOnScreen();
        EXPECT_EQ(shown.size, QSize(160, 120)) << what;
        EXPECT_EQ(saved.size(), QSize(640, 480)) << what;
        EXPECT_EQ(shown.frame, FrameNumberOf(saved)) << what;
        return FrameNumberOf(saved);
    };
    player->Seek(9);
    ASSERT_TRUE(WaitForFrameAt(9));
    EXPECT_EQ(check("seek"), 9);
    player->Seek(8);
    ASSERT_TRUE(WaitForFrameAt(8));
    EXPECT_EQ(check("kept frame"), 8);
    const QImage savedScaled = player->FrameOnScreen().convertToFormat(QImage::Format_RGB32);
    player->Play();
    ASSERT_TRUE(WaitForFrameAt(14));
    player->Stop();
    check("play");

    // Shown at its own size again, it comes at its own size.
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    player->Seek(8);
    ASSERT_TRUE(WaitForFrameAt(8));
    EXPECT_EQ(OnSurface(*display).size, QSize(640, 480));
    EXPECT_EQ(player->FrameOnScreen().convertToFormat(QImage::Format_RGB32), savedScaled)
        << "the frame saved while shown small is the one shown at its own size, pixel for pixel";
}
