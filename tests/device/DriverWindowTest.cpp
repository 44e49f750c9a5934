// The driver's own window: where a picture goes when no display widget is set.
#include "platform/gst/DriverWindow.h"
#include "device/DeviceFixture.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <functional>

using namespace reelvane;
using namespace reelvane::test;

namespace {

// Records every top-level window other than `except` that is shown while it lives.
class ShownWindows : public QObject {
public:
    // A filter on the application object sees the events of every widget, so even a window that is
    // shown and hidden again between two checks is counted.
    explicit ShownWindows(QWidget* except) : except_(except) { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int Count() const { return count_; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(object);
        // Child widgets get Show events too; isWindow keeps the count to top-level ones.
        if (event->type() == QEvent::Show && widget != nullptr && widget->isWindow() &&
            widget != except_) {
            ++count_;
        }
        // False passes the event on, so watching changes nothing for the widgets.
        return false;
    }

private:
    QWidget* except_;
    int count_ = 0;
};

} // namespace

class DriverWindowFixture : public DeviceFixture {
protected:
    // Opens a clip with no display widget.
    void OpenWithoutDisplay(const char* name, bool windowed) {
        // The flag is captured by value because the player keeps the callback after this function
        // has returned.
        player->SetDriverWindowMode([windowed] { return windowed; });
        player->SetDisplay(nullptr);
        player->SetFileName(ClipPath(name));
        presented.clear();
        // Unlike OpenClip this does not wait for a first frame, so a test must wait before it
        // looks for the window.
        player->Open();
    }
    // The visible top-level window that is not the test's display.
    QWidget* DriverWindow() const {
        // Searches the application's widgets rather than asking the player, so a hidden window and
        // one that was never made both give nullptr.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window != display.get() && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }
    // The frame number in the picture area of the driver's window (aspect kept, centred).
    static int FrameIn(QWidget* window) {
        const QImage grab = window->grab().toImage();
        // Works out where a 160 by 120 picture lands: in a 1920 by 1080 window it scales to 1440
        // by 1080 and starts 240 pixels from the left. A clip of another shape would be cut out
        // wrongly here.
        QRect picture(QPoint(0, 0), QSize(160, 120).scaled(window->size(), Qt::KeepAspectRatio));
        picture.moveCenter(window->rect().center());
        return FrameNumberOf(grab.copy(picture));
    }
};

TEST_F(DriverWindowFixture, WindowedModeShowsTheNaturalSizeOnceAFrameIsThere) {
    OpenWithoutDisplay("mjpeg.avi", true);
    ASSERT_TRUE(WaitFor([this] { return DriverWindow() != nullptr; }));
    QWidget* window = DriverWindow();
    EXPECT_EQ(window->size(), QSize(160, 120));
    EXPECT_FALSE(window->isFullScreen());
    // Positions in this AVI count frames, so 9 is both the position and the expected frame number.
    player->Seek(9);
    ASSERT_TRUE(WaitForFrameAt(9));
    EXPECT_EQ(FrameIn(window), 9);
    // It hides when play completes.
    player->SetStartPos(44);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices[0], TMediaPlayer::nvSuccessful);
    EXPECT_EQ(DriverWindow(), nullptr);
}

TEST_F(DriverWindowFixture, FullScreenCoversTheScreenWithThePictureScaledWhilePlaying) {
    int modeReads = 0;
    OpenWithoutDisplay("cinepak.avi", false);
    // Replaces the callback set by the helper only after Open, so the count covers what happens
    // from here on.
    player->SetDriverWindowMode([&modeReads] {
        ++modeReads;
        return false;
    });
    player->SetStartPos(20);
    player->Play();
    // Starting at 20 and waiting for 31 lets a run of frames go by, enough for a mode read on each
    // frame to show up in the final count.
    ASSERT_TRUE(WaitFor([this] { return DriverWindow() != nullptr && player->Position() >= 31; }));
    QWidget* window = DriverWindow();
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(window->geometry(), window->screen()->geometry());
    // Play goes on between the wait and the grab, so the frame may already be later than 31.
    EXPECT_GE(FrameIn(window), 31);
    // Black around the picture where the aspects differ, the picture itself in the middle.
    const QImage grab = window->grab().toImage();
    QRect picture(QPoint(0, 0), QSize(160, 120).scaled(window->size(), Qt::KeepAspectRatio));
    picture.moveCenter(window->rect().center());
    // Samples the middle of the left bar: with a bar of 240 pixels that is x = 120 at half height.
    // On a 4:3 screen there are no bars and neither check runs.
    if (picture.left() > 0) {
        EXPECT_EQ(grab.pixelColor(picture.left() / 2, grab.height() / 2), QColor(Qt::black));
    }
    if (picture.top() > 0) {
        EXPECT_EQ(grab.pixelColor(grab.width() / 2, picture.top() / 2), QColor(Qt::black));
    }
    ASSERT_TRUE(WaitForNotices(1));
    // The mode is read as the window appears, not for each of the frames it presents.
    EXPECT_EQ(modeReads, 1);
}

TEST_F(DriverWindowFixture, AStandingPictureLeavesFullScreenForTheStillDisplay) {
    // Stop, pause, seek and the end each bring the video to a stand; a play takes the picture
    // back to full screen. Without a still display a standing picture is not shown.
    struct Case {
        const char* name;
        bool stillDisplay;
        std::function<void(TMediaPlayer&)> stand;
    };
    // All cases run on the same player and display, so each one opens the clip afresh and closes
    // it at the end.
    const Case cases[] = {
        {"stop", true, [](TMediaPlayer& p) { p.Stop(); }},
        {"pause", true, [](TMediaPlayer& p) { p.Pause(); }},
        {"seek", true, [](TMediaPlayer& p) { p.Seek(7); }},
        {"seek, no still display", false, [](TMediaPlayer& p) { p.Seek(7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenWithoutDisplay("mjpeg.avi", false);
        player->SetStillDisplay(c.stillDisplay ? display.get() : nullptr);
        player->SetDisplayRect(QRect(3, 3, 0, 0));
        player->Play();
        ASSERT_TRUE(
            WaitFor([this] { return DriverWindow() != nullptr && player->Position() >= 5; }));
        c.stand(*player);
        // No events run between the call and this check, so the window has to be hidden by the
        // call itself and not by a later event.
        EXPECT_EQ(DriverWindow(), nullptr);
        Settle(200);
        EXPECT_EQ(DriverWindow(), nullptr) << "no frame brings it back while the video stands";
        const int standing = ShownFrame();
        if (c.stillDisplay) {
            // The frame number can be compared with the position directly because both count
            // frames in this clip.
            EXPECT_EQ(standing, player->Position());
        } else {
            EXPECT_EQ(standing, -1);
        }
        // Resume has to start play again after a stop or a seek as well, not just after a pause.
        player->Resume();
        ASSERT_TRUE(WaitFor([this] { return DriverWindow() != nullptr; }));
        EXPECT_TRUE(DriverWindow()->isFullScreen());
        // The still picture is looked for as a child widget of the display, so an empty list means
        // it is gone.
        EXPECT_TRUE(display->findChildren<QWidget*>().isEmpty()) << "the still picture goes";
        player->Close();
    }
}

TEST_F(DriverWindowFixture, AtTheEndAndWithNothingToPlayTheWindowHidesAndThePictureStands) {
    OpenWithoutDisplay("mjpeg.avi", false);
    player->SetStillDisplay(display.get());
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    // Starting at 44 of a clip that ends at 49 keeps the play to a few frames.
    player->SetStartPos(44);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices[0], TMediaPlayer::nvSuccessful);
    EXPECT_EQ(DriverWindow(), nullptr);
    EXPECT_EQ(ShownFrame(), 49);
    // A play from the end has nothing to play: completion at once, and the window stays hidden.
    player->Play();
    // Notices are not cleared after the first play, so the second completion is the second entry.
    ASSERT_TRUE(WaitForNotices(2));
    EXPECT_EQ(notices[1], TMediaPlayer::nvSuccessful);
    Settle(200);
    EXPECT_EQ(DriverWindow(), nullptr);
    EXPECT_EQ(ShownFrame(), 49);
}

TEST_F(DriverWindowFixture, CloseLetsGoOfTheLastFrame) {
    OpenWithoutDisplay("mjpeg.avi", true);
    ASSERT_TRUE(WaitFor([this] { return DriverWindow() != nullptr; }));
    // The cast is needed to reach Frame, which QWidget lacks. The pointer is used again after
    // Close, so the test relies on Close hiding the window without deleting it; DriverWindow could
    // no longer find it by then.
    auto* window = qobject_cast<gst::DriverWindow*>(DriverWindow());
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->Frame().isNull());
    player->Close();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->Frame().isNull());
}

TEST_F(DriverWindowFixture, EscapeOrAClickStopsPlayAndHidesIt) {
    for (bool useKey : {true, false}) {
        // Both rounds share one fixture; without this the notice of the first round would end the
        // second round's wait at once.
        notices.clear();
        OpenWithoutDisplay("mjpeg.avi", false);
        player->Play();
        ASSERT_TRUE(
            WaitFor([this] { return DriverWindow() != nullptr && player->Position() > 3; }));
        QWidget* window = DriverWindow();
        if (useKey) {
            QTest::keyClick(window, Qt::Key_Escape);
        } else {
            QTest::mouseClick(window, Qt::LeftButton, {}, window->rect().center());
        }
        ASSERT_TRUE(WaitForNotices(1));
        EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvAborted}) << useKey;
        EXPECT_EQ(DriverWindow(), nullptr);
        // Taken after the abort notice and compared 200 ms later, so a play still running would
        // show as a changed position.
        const std::int32_t stopped = player->Position();
        Settle(200);
        EXPECT_EQ(player->Position(), stopped) << "stopped, not paused or playing";
        player->Close();
    }
}

TEST_F(DriverWindowFixture, SettingADisplayMovesThePictureIntoIt) {
    OpenWithoutDisplay("mjpeg.avi", false);
    player->SetStartPos(30);
    player->Play();
    // Waiting beyond the start position makes sure the display is set in the middle of play, with
    // the window already up.
    ASSERT_TRUE(WaitFor([this] { return DriverWindow() != nullptr && player->Position() > 33; }));
    player->SetDisplay(display.get());
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    EXPECT_EQ(DriverWindow(), nullptr);
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices[0], TMediaPlayer::nvSuccessful);
    Settle(100);
    // Read from the display widget, so the last frame has to have been drawn there and not in the
    // driver's window.
    EXPECT_EQ(ShownFrame(), 49);
    EXPECT_EQ(DriverWindow(), nullptr);
}

TEST_F(DriverWindowFixture, AFileMovedIntoTheDisplayAtOnceNeverShowsTheWindow) {
    // Built before the clip is opened, because a window that only flashed up would be missed by
    // looking for it at the end.
    ShownWindows shown(display.get());
    OpenWithoutDisplay("h264.mov", false);
    // The display is set with no wait after Open, so no events run while the player is without
    // one.
    player->SetDisplay(display.get());
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    // Positions in this clip are milliseconds at 40 to a frame: 1400 is frame 35, and play runs on
    // to frame 49.
    player->SetStartPos(1400);
    player->Play();
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(ShownFrame(), 49);
    EXPECT_EQ(shown.Count(), 0);
}

TEST_F(DriverWindowFixture, ClearingTheDisplayKeepsThePictureWhereItIsUntilTheNextOpen) {
    OpenClip("mjpeg.avi");
    // Only the player's setting is cleared; the widget lives on, which is why ShownFrame can still
    // read the picture from it below.
    player->SetDisplay(nullptr);
    player->Seek(12);
    ASSERT_TRUE(WaitForFrameAt(12));
    EXPECT_EQ(ShownFrame(), 12);
    EXPECT_EQ(DriverWindow(), nullptr);
    player->SetDriverWindowMode([] { return true; });
    player->SetFileName(ClipPath("mjpeg.avi"));
    // SetDisplay is not called again: the null set earlier takes effect with this Open, and the
    // picture moves to the driver's window.
    player->Open();
    ASSERT_TRUE(WaitFor([this] { return DriverWindow() != nullptr; }));
    EXPECT_TRUE(display->findChildren<QWidget*>().isEmpty());
}

TEST_F(DriverWindowFixture, ADisplayDestroyedWhileOpenTakesThePictureWithIt) {
    OpenClip("mjpeg.avi");
    player->SetStartPos(30);
    player->Play();
    // Deletes the widget, and its children with it, in the middle of play. ShownFrame must not be
    // called after this, as it reads through the display pointer; the reset in TearDown does
    // nothing on an empty one.
    display.reset();
    EXPECT_EQ(player->Display(), nullptr);
    // Play has to run to its normal end with nowhere to show the picture.
    ASSERT_TRUE(WaitForNotices(1));
    EXPECT_EQ(notices[0], TMediaPlayer::nvSuccessful);
    EXPECT_EQ(DriverWindow(), nullptr) << "the picture does not jump into the driver's window";
    player->Close();
}
