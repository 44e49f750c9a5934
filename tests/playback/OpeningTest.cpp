// The window while a file is prepared for an open: it paints and answers, shows that it is
// busy, and Esc gives the open up; whatever the user does meanwhile (another open, a stop, a
// frame step, the slider, the display mode, Quit) leaves no stale step behind.
#include "PlaybackFixture.h"
#include "browser/FileListBox.h"
#include "playback/OpeningIndication.h"
#include "support/OpenHold.h"

#include <QAction>
#include <QApplication>
#include <QLabel>

namespace reelvane::test {
namespace {

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

class OpeningTest : public PlaybackTest {
protected:
    QLabel* Note() const { return form->PanelBottom->findChild<QLabel*>("LabelOpening"); }
    bool NoteShown() const { return Note() != nullptr && Note()->isVisible(); }
    // "Play Se&lected" on the file list's entry `index`.
    void PlayListed(int index) {
        form->ListBoxVideos->SetItemIndex(index);
        Click(form->ButtonPlaySelected);
    }
};

// Messages the program logs while it lives.
class LogRecorder {
public:
    LogRecorder() {
        recording = this;
        previous_ =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext&,
                                      const QString& message) { recording->messages << message; });
    }
    ~LogRecorder() {
        qInstallMessageHandler(previous_);
        recording = nullptr;
    }
    QStringList messages;

private:
    static inline LogRecorder* recording = nullptr;
    QtMessageHandler previous_;
};

TEST_F(OpeningTest, WhileAFileIsPreparedTheWindowAnswersShowsItIsBusyAndEscGivesUp) {
    CopyClip("mjpeg.avi", "a.avi");
    CopyClip("h264.mov", "b.mov");
    TFormLauncher& launcher = Launcher();
    PlayListed(1); // b.mov plays; the open of a.avi closes it first
    ASSERT_TRUE(WaitFor([&] { return ShownFrame() >= 3; }));
    OpenHold hold;
    PaintCounter slider(launcher.Slider1);
    bool checked = false;
    WhileOpening(*launcher.MediaPlayer1, [&] {
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        const int before = slider.paints;
        launcher.Slider1->update();
        EXPECT_TRUE(WaitFor([&] { return slider.paints > before; })) << "the window paints";
        EXPECT_FALSE(NoteShown()) << "a quick open shows only the cursor";
        ASSERT_TRUE(WaitFor([&] { return NoteShown(); })) << "a long one says so";
        EXPECT_TRUE(Note()->text().startsWith(QStringLiteral("Opening\u2026")));
        EXPECT_TRUE(launcher.PanelBottom->rect().contains(Note()->geometry()));
        checked = true;
        QTest::keyClick(launcher.ListBoxVideos, Qt::Key_Escape);
    });
    LogRecorder log;
    PlayListed(0);
    EXPECT_TRUE(checked);
    // Given up, nothing failed: no box, and the window as the close before the open left it
    // (the modal watchdog fails the test on any box that comes up).
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpening());
    EXPECT_EQ(ShownFrame(), -1) << "the previous video closed";
    EXPECT_FALSE(launcher.Timer1->isActive());
    EXPECT_TRUE(launcher.ButtonStopVideo->isEnabled());
    EXPECT_EQ(launcher.Slider1->Value(), 0);
    EXPECT_FALSE(NoteShown());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(log.messages.filter("cancelled").size(), 1) << log.messages.join('\n').toStdString();
    QTest::qWait(300);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(OpeningTest, ASecondOpenWhileOneIsPreparedWinsAndTheFirstEndsQuietly) {
    CopyClip("mjpeg.avi", "a.avi");
    CopyClip("h264.mov", "b.mov");
    TFormLauncher& launcher = Launcher();
    OpenHold hold;
    WhileOpening(*launcher.MediaPlayer1, [&] {
        hold.Release();
        Click(launcher.ButtonPlayNext); // b.mov, opened and playing before the first ends
        EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());
    });
    PlayListed(0);
    // The first open's remaining steps did not run on the second file.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(launcher.MediaPlayer1->FileName(), VideosPath("b.mov"));
    EXPECT_EQ(launcher.Slider1->Maximum(), 400);
    EXPECT_TRUE(launcher.Timer1->isActive());
    EXPECT_TRUE(WaitFor([&] { return ShownFrame() >= 10; }));
    EXPECT_TRUE(std::find(notices.begin(), notices.end(), TMediaPlayer::nvSuperseded) ==
                notices.end())
        << "one play of the second file, never replaced by a play of the first open";
}

// Handlers that reach the device while it prepares a file: nothing they ask is carried out
// later on the new file, and none of them says anything.
TEST_F(OpeningTest, TransportSliderAndTimerDuringAnOpenLeaveNothingStale) {
    const VideoClip clip{"mjpeg.avi", true};
    CopyClip(clip.name, "a.avi");
    TFormLauncher& launcher = Launcher();
    OpenHold hold;
    int ticks = 0;
    QObject::connect(launcher.Timer1, &QTimer::timeout, [&] { ++ticks; });
    WhileOpening(*launcher.MediaPlayer1, [&] {
        for (QWidget* button : std::initializer_list<QWidget*>{
                 launcher.ButtonStopVideo, launcher.ButtonPlay, launcher.ButtonRewind,
                 launcher.SpeedButtonFrameForward, launcher.SpeedButtonFrameBack}) {
            Click(button);
        }
        SliderPress(Qt::LeftButton, 100);
        SliderRelease(Qt::LeftButton, 100); // restarts Timer1 while nothing is open
        EXPECT_TRUE(WaitFor([&] { return ticks >= 2; }));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        hold.Release();
    });
    presented.clear();
    PlayListed(0);
    ASSERT_TRUE(launcher.MediaPlayer1->IsOpen());
    EXPECT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled()) << "armed again after the stop";
    EXPECT_EQ(launcher.Slider1->Maximum(), 10);
    EXPECT_TRUE(launcher.Timer1->isActive());
    ASSERT_TRUE(WaitForNotice(kSuccessful));
    EXPECT_EQ(notices, std::vector<int>{kSuccessful});
    const std::vector<int> frames = Frames(clip, presented);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front(), 0);
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.end())) << "played from 0, forwards";
    EXPECT_EQ(frames.back(), 49);
}

// Choosing "Full Screen" closes the device; Quit and Exit close the window: each one ends a
// preparing open without a word.
TEST_F(OpeningTest, TheDisplayModeQuitOrExitEndsAPreparingOpenQuietly) {
    struct Case {
        const char* what;
        bool windowGoes;
        std::function<void(TFormLauncher&)> meanwhile;
    };
    const Case cases[] = {
        {"Full Screen chosen", false, [](TFormLauncher& f) { Click(f.ButtonFullScreen); }},
        {"Quit", true, [](TFormLauncher& f) { Click(f.ButtonQuit); }},
        {"Exit", true, [](TFormLauncher& f) { f.Exit1->trigger(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyClip("mjpeg.avi", "a.avi");
        TFormLauncher& launcher = Launcher();
        OpenHold hold;
        WhileOpening(*launcher.MediaPlayer1, [&] {
            c.meanwhile(launcher);
            EXPECT_FALSE(launcher.MediaPlayer1->IsOpening());
        });
        PlayListed(0);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_FALSE(form.isNull()) << "the window outlives the open that ran in it";
        EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
        EXPECT_FALSE(NoteShown());
        if (c.windowGoes) {
            EXPECT_FALSE(launcher.isVisible());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(form.isNull());
        } else {
            EXPECT_TRUE(launcher.ButtonFullScreen->isChecked());
            EXPECT_NE(launcher.Slider1->Maximum(), 10) << "no step of the open ran after it";
            delete form.data();
        }
    }
}

TEST(OpeningNote, SaysHowFarTheEngineHasRead) {
    EXPECT_EQ(OpeningNoteText(std::nullopt), QStringLiteral("Opening\u2026  (Esc to cancel)"));
    EXPECT_EQ(OpeningNoteText(0.0), QStringLiteral("Opening\u2026 0%  (Esc to cancel)"));
    EXPECT_EQ(OpeningNoteText(0.429), QStringLiteral("Opening\u2026 42%  (Esc to cancel)"));
    EXPECT_EQ(OpeningNoteText(1.0), QStringLiteral("Opening\u2026 100%  (Esc to cancel)"));
}

} // namespace
} // namespace reelvane::test
