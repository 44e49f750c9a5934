// Opens raced by what the user does while the file is prepared: another open, a slot, a drop,
// Esc, the transport, the slider, the display mode. Whatever the order, the picture is in one
// place only: in PanelVideo, or (an AVI file with "Full Screen" chosen) in the driver's full-
// screen window, never in a window of its own beside an empty panel. Each run draws one race
// from the run's seed; the stress tool (bench/openraces/open-races.sh) runs it hundreds of
// times.
#include "PlaybackFixture.h"
#include "browser/FileListBox.h"
#include "platform/gst/DriverWindow.h"
#include "platform/gst/VideoSurface.h"
#include "support/OpenHold.h"

#include <QApplication>
#include <QRandomGenerator>

#include <functional>
#include <utility>

namespace reelvane::test {
namespace {

class OpenRaces : public PlaybackTest {
protected:
    // Where the picture is: every visible window but the main one, and whether the panel
    // holds a picture.
    struct Places {
        QStringList strayWindows; // windows showing the picture other than full screen
        bool fullScreen = false;
        bool inPanel = false;
    };
    Places Look() const {
        Places places;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window == form || !window->isVisible() || window->windowType() == Qt::ToolTip) {
                continue;
            }
            auto* driver = qobject_cast<gst::DriverWindow*>(window);
            if (driver != nullptr && driver->IsFullScreen()) {
                places.fullScreen = true;
            } else {
                places.strayWindows << window->metaObject()->className() + QStringLiteral(" \"") +
                                           window->windowTitle() + '"';
            }
        }
        for (auto* surface : form->PanelVideo->findChildren<gst::VideoSurface*>()) {
            places.inPanel = places.inPanel || surface->isVisible();
        }
        return places;
    }
};

// Runs `action` once, when `widget` is next resized: PanelVideo is sized around the picture
// once it has been placed, before the first frame comes.
class OnNextResize : public QObject {
public:
    OnNextResize(QWidget* widget, std::function<void()> action) : action_(std::move(action)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize && action_) {
            std::exchange(action_, nullptr)();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// "Window" chosen while an AVI file opened for full screen has been placed but shows no frame
// yet (a click waiting when the open ends): the picture goes into the panel, never into a
// window of its own.
TEST_F(OpenRaces, WindowChosenBeforeTheFirstFullScreenFrameShowsThePictureInThePanel) {
    CopyClip("mjpeg.avi", "a.avi");
    TFormLauncher& launcher = Launcher(false);
    ASSERT_TRUE(launcher.ButtonFullScreen->isChecked());
    const OnNextResize click(launcher.PanelVideo, [&] { Click(launcher.ButtonWindow); });
    form->ListBoxVideos->SetItemIndex(0);
    Click(form->ButtonPlaySelected);
    ASSERT_TRUE(launcher.ButtonWindow->isChecked());
    // The picture plays on in the panel.
    EXPECT_TRUE(WaitFor([&] { return ShownFrame() >= 3; }));
    const Places places = Look();
    EXPECT_TRUE(places.strayWindows.isEmpty()) << places.strayWindows.join(", ").toStdString();
    EXPECT_TRUE(places.inPanel);
}

TEST_F(OpenRaces, WhateverRacesAnOpenThePictureIsInOnePlace) {
    // A seed per run, from --gtest_random_seed (0 unless given): --gtest_repeat runs draw
    // different races, and a failure names its seed.
    static int run = 0;
    const quint32 seed = quint32(GTEST_FLAG_GET(random_seed)) + quint32(run++);
    QRandomGenerator random(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Files with sound, which the hold keeps preparing.
    CopyClip("sound.avi", "a.avi");
    CopyClip("matrix/mov-sound-pcm-s16le.mov", "b.mov");
    CopyClip("sound.avi", "c.avi");
    TFormLauncher& launcher = Launcher(random.bounded(2) == 0);
    if (random.bounded(2) == 0) {
        form->ListBoxVideos->SetItemIndex(int(random.bounded(3)));
        Click(form->ButtonPlaySelected);
        Settle(int(random.bounded(200)));
    }
    const int action = int(random.bounded(9));
    SCOPED_TRACE("action " + std::to_string(action));
    auto hold = std::make_unique<OpenHold>();
    WhileOpening(*launcher.MediaPlayer1, [&] {
        switch (action) {
        case 0: // another open wins
            hold->Release();
            form->ListBoxVideos->SetItemIndex(int(random.bounded(3)));
            Click(form->ButtonPlaySelected);
            break;
        case 1: // a stored slot, as the default button
            hold->Release();
            QTest::keyClick(form->CheckBoxReverse, Qt::Key_Return);
            break;
        case 2:
            QTest::keyClick(form->ListBoxVideos, Qt::Key_Escape);
            break;
        case 3: // Full Screen closes the device; Window comes back
            Click(form->ButtonFullScreen);
            Click(form->ButtonWindow);
            break;
        case 4:
            Click(form->ButtonWindow);
            break;
        case 5:
            Click(form->ButtonFullScreen);
            break;
        case 6:
            for (QWidget* button : std::initializer_list<QWidget*>{
                     form->ButtonStopVideo, form->ButtonPlay, form->ButtonRewind,
                     form->SpeedButtonFrameForward, form->SpeedButtonFrameBack}) {
                Click(button);
            }
            break;
        case 7:
            SliderPress(Qt::LeftButton, 100);
            SliderRelease(Qt::LeftButton, 100);
            break;
        default:
            break;
        }
        // The display mode may change once more at any moment of what follows.
        if (random.bounded(3) == 0) {
            QTimer::singleShot(int(random.bounded(120)), form, [this] {
                Click(form->ButtonWindow->isChecked() ? form->ButtonFullScreen
                                                      : form->ButtonWindow);
            });
        }
        QTimer::singleShot(int(random.bounded(100)), [&hold] { hold->Release(); });
    });
    DialogAnswerer answerer;
    answerer.AcceptMessageBox().AcceptMessageBox();
    form->ListBoxVideos->SetItemIndex(int(random.bounded(3)));
    Click(form->ButtonPlaySelected);
    hold->Release();
    for (int look = 0; look < 8; ++look) {
        Settle(50);
        const Places places = Look();
        EXPECT_TRUE(places.strayWindows.isEmpty()) << places.strayWindows.join(", ").toStdString();
        EXPECT_FALSE(places.fullScreen && places.inPanel) << "in two places at once";
    }
}

} // namespace
} // namespace reelvane::test
