// A picture shown at another size than its own is scaled smoothly: in the panel when it is
// fitted, and in the driver's full-screen window.
#include "platform/gst/DriverWindow.h"
#include "platform/gst/VideoSurface.h"

#include <QTest>
#include <gtest/gtest.h>
#include <set>

using namespace reelvane::gst;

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

} // namespace
