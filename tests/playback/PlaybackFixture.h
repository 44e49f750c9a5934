#pragma once
// A shown main window with the real device, and what the playback tests read back from it:
// the frame number the picture in PanelVideo carries, the frames the device presented and the
// notices it sent.
#include "controls/Slider.h"
#include "device/Clips.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "support/FrameCode.h"
#include "support/LauncherFixture.h"

#include <QFile>
#include <QWindow>
#include <algorithm>
#include <string>
#include <vector>

namespace reelvane::test {

class PlaybackTest : public LauncherTest {
protected:
    // The window with "Window" chosen (so AVI files play in the panel too), recording what
    // the device presents and notifies.
    TFormLauncher& Launcher(bool windowMode = true) {
        TFormLauncher& launcher = MakeForm();
        if (windowMode) {
            launcher.ButtonWindow->setChecked(true);
        }
        QObject::connect(launcher.MediaPlayer1, &TMediaPlayer::FramePresented,
                         launcher.MediaPlayer1,
                         [this](std::int32_t position) { presented.push_back(position); });
        QObject::connect(
            launcher.MediaPlayer1, &TMediaPlayer::OnNotify, launcher.MediaPlayer1,
            [this](TMediaPlayer* sender) { notices.push_back(sender->NotifyValue()); });
        return launcher;
    }

    // Opens a clip as a stored slot does and waits for its first picture.
    void Open(const QString& path) {
        presented.clear();
        form->OpenAndPresentStored(path);
        ASSERT_TRUE(form->MediaPlayer1->IsOpen()) << path.toStdString();
        ASSERT_TRUE(WaitFor([this] { return !presented.empty(); }))
            << "no picture of " << path.toStdString();
    }
    void OpenClip(const char* name) { Open(ClipPath(QString::fromLatin1(name))); }

    // The frame number the picture in PanelVideo shows, -1 when it shows none.
    int ShownFrame() const {
        const std::optional<QRect> rect = form->MediaPlayer1->DisplayRect();
        if (!rect || form->MediaPlayer1->Display() != form->PanelVideo) {
            return FrameNumberOf(form->PanelVideo->grab().toImage());
        }
        return FrameNumberOf(form->PanelVideo->grab(*rect).toImage());
    }
    bool WaitForShownFrame(int frame, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return WaitFor([&] { return ShownFrame() == frame; }, timeout);
    }
    // Waits until the latest notice has the given value.
    bool WaitForNotice(int value, std::chrono::milliseconds timeout = std::chrono::seconds(6)) {
        return WaitFor([&] { return !notices.empty() && notices.back() == value; }, timeout);
    }
    // Waits until the device has presented `count` frames since `presented` was cleared.
    bool WaitForFrames(std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return WaitFor([&] { return presented.size() >= count; }, timeout);
    }
    // Stops with "&Stop" and waits until the refreshed frame is on screen and the refresh's
    // own seeks are done with; returns the frame.
    int StopAndSettle(const VideoClip& clip) {
        Click(form->ButtonStopVideo);
        const int frame = clip.FrameAt(form->MediaPlayer1->Position());
        EXPECT_TRUE(WaitForShownFrame(frame));
        Settle(100);
        return frame;
    }
    // Lets events run for `ms` milliseconds.
    static void Settle(int ms) { QTest::qWait(ms); }

    // Frame numbers of the presented positions, repeats folded.
    static std::vector<int> Frames(const VideoClip& clip, const std::vector<std::int32_t>& at) {
        std::vector<int> frames;
        for (std::int32_t position : at) {
            if (frames.empty() || frames.back() != clip.FrameAt(position)) {
                frames.push_back(clip.FrameAt(position));
            }
        }
        return frames;
    }

    // A copy of a generated clip in the videos folder under another name.
    QString CopyClip(const char* clip, const char* name) {
        const QString path = VideosPath(QString::fromLatin1(name));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(ClipPath(QString::fromLatin1(clip)), path));
        return path;
    }

    // Mouse input on Slider1 through the main window, at slider coordinates.
    QPoint SliderAt(int x, int y) const { return form->Slider1->mapTo(form.data(), QPoint(x, y)); }
    QWindow* Window() const { return form->windowHandle(); }
    void SliderPress(Qt::MouseButton button, int x, int y = 6) {
        QTest::mousePress(Window(), button, Qt::NoModifier, SliderAt(x, y));
    }
    void SliderMove(int x, int y = 6) { QTest::mouseMove(Window(), SliderAt(x, y)); }
    void SliderRelease(Qt::MouseButton button, int x, int y = 6) {
        QTest::mouseRelease(Window(), button, Qt::NoModifier, SliderAt(x, y));
    }
    int ThumbCentre() const {
        const TSliderRect thumb = form->Slider1->ThumbRect();
        return (thumb.left + thumb.right) / 2;
    }

    std::vector<std::int32_t> presented;
    std::vector<int> notices;
};

// A clip's file name as a test name: "mjpeg.avi" -> "mjpeg_avi".
struct ClipTestName {
    template <typename Info> std::string operator()(const Info& info) const {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        return name;
    }
};

inline constexpr int kSuccessful = TMediaPlayer::nvSuccessful;
inline constexpr int kAborted = TMediaPlayer::nvAborted;

} // namespace reelvane::test
