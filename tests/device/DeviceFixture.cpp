/*
 * Gives every device test a shown 400 by 300 widget and a fresh player, and logs the player's two
 * signals into the lists notices and presented. The waits and OpenClip pass or fail on what those
 * lists gain, while ShownFrame reads the picture back from the widget itself. Notices pile up over
 * a test unless it clears them; presented is emptied by OpenClip and WaitForFrameAt.
 */
#include "device/DeviceFixture.h"

#include <QEventLoop>
#include <QTest>

namespace reelvane::test {

void DeviceFixture::SetUp() {
    display = std::make_unique<QWidget>();
    display->setGeometry(0, 0, 400, 300);
    display->setAutoFillBackground(true);
    display->show();
    player = std::make_unique<TMediaPlayer>();
    QObject::connect(player.get(), &TMediaPlayer::OnNotify,
                     [this](TMediaPlayer* sender) { notices.push_back(sender->NotifyValue()); });
    QObject::connect(player.get(), &TMediaPlayer::FramePresented,
                     [this](std::int32_t position) { presented.push_back(position); });
}

void DeviceFixture::TearDown() {
    // The player goes before the widget whose raw pointer it was given.
    player.reset();
    display.reset();
}

void DeviceFixture::OpenClip(const QString& name) {
    player->SetDisplay(display.get());
    player->SetFileName(ClipPath(name));
    // Emptied before Open, so a frame of an earlier clip cannot end the wait below.
    presented.clear();
    player->Open();
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); }))
        << "no first frame of " << name.toStdString();
}

bool DeviceFixture::WaitForFrameAt(std::int32_t position, std::chrono::milliseconds timeout) {
    // Frames presented before the call do not count, so call this straight after the Seek, before
    // events run.
    presented.clear();
    return WaitFor(
        [&] {
            for (std::int32_t shown : presented) {
                if (shown == position) {
                    return true;
                }
            }
            return false;
        },
        timeout);
}

bool DeviceFixture::WaitForNotices(std::size_t count, std::chrono::milliseconds timeout) {
    // The count is a running total: a second play in the same test waits for 2.
    return WaitFor([&] { return notices.size() >= count; }, timeout);
}

void DeviceFixture::Settle(int ms) {
    QTest::qWait(ms);
}

int DeviceFixture::ShownFrame() const {
    const std::optional<QRect> rect = player->DisplayRect();
    if (!rect) {
        return -1;
    }
    return FrameNumberOf(display->grab(*rect).toImage());
}

} // namespace reelvane::test
