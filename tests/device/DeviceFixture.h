#pragma once
// A media device with a shown display widget, and the waits the device tests share.
#include "platform/MediaPlayer.h"
#include "support/FrameCode.h"
#include "support/TestSupport.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace reelvane::test {

class DeviceFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a generated clip into the display at (3,3) and waits for its first picture.
    void OpenClip(const QString& name);
    // Waits until a frame at `position` has been presented (after the call).
    bool WaitForFrameAt(std::int32_t position,
                        std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Waits until `count` notices have arrived in all.
    bool WaitForNotices(std::size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(8));
    // Lets queued events run for `ms` milliseconds.
    void Settle(int ms = 150);
    // The frame number on screen in the display, read from a grab of the picture rectangle.
    int ShownFrame() const;

    std::unique_ptr<QWidget> display;
    std::unique_ptr<TMediaPlayer> player;
    std::vector<int> notices;
    std::vector<std::int32_t> presented;
};

} // namespace reelvane::test
