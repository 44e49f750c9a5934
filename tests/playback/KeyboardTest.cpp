// The window's keys on the real window and device: where Enter goes, the frame-step keys, the
// pause key, and Alt+F.
#include "PlaybackFixture.h"
#include "browser/DriveComboBox.h"
#include "browser/FileListBox.h"

#include <QComboBox>
#include <QMenu>

namespace reelvane::test {
namespace {

// A key without a character of its own (Pause, the media keys), pressed and released.
void ClickKey(QWidget* widget, Qt::Key key) {
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(), Qt::NoModifier);
}

class KeyboardTest : public PlaybackTest {
protected:
    // The window in "Window" mode, active, with slot 1 holding a clip and two files listed.
    TFormLauncher& ActiveLauncher() {
        slotClip = ClipPath(QStringLiteral("mjpeg.avi"));
        WriteFile(ProgramPath(QStringLiteral("RVDECK.INI")),
                  "[Video1]\nVideo=" + slotClip.toUtf8() + "\n");
        firstFile = CopyClip("mjpeg.avi", "a.avi");
        secondFile = CopyClip("mjpeg.avi", "b.avi");
        TFormLauncher& launcher = Launcher();
        launcher.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&launcher));
        EXPECT_EQ(launcher.ListBoxVideos->Count(), 2);
        return launcher;
    }
    // A video standing on a frame in the middle, with the focus in the file list, where the
    // keys could otherwise start a search by name.
    TFormLauncher& StandingVideo() {
        TFormLauncher& launcher = ActiveLauncher();
        OpenClip("mjpeg.avi");
        EXPECT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() >= 10; }));
        Click(launcher.ButtonStopVideo);
        launcher.BitBtnSaveAsBMP->setEnabled(false);
        launcher.ListBoxVideos->setFocus();
        return launcher;
    }

    QString slotClip;
    QString firstFile;
    QString secondFile;
};

TEST_F(KeyboardTest, EnterGoesToTheFocusedButtonTheHighlightedFileOrTheDefaultButton) {
    TFormLauncher& launcher = ActiveLauncher();
    struct Case {
        const char* name;
        QWidget* focus;
        int highlighted;
        QString opened; // the file Enter opens; empty: nothing
    };
    const Case cases[] = {
        {"check box", launcher.CheckBoxReverse, -1, slotClip},
        {"radio button", launcher.ButtonFullScreen, -1, slotClip},
        {"drive list", launcher.DriveComboBox1, -1, slotClip},
        {"file list", launcher.ListBoxVideos, 1, secondFile},
        {"file list, nothing highlighted", launcher.ListBoxVideos, -1, QString()},
        // A focused push button clicks itself: "Play &Next" plays the file after the first.
        {"push button", launcher.ButtonPlayNext, 0, secondFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        launcher.MediaPlayer1->Close();
        launcher.MediaPlayer1->SetFileName(QString());
        launcher.ListBoxVideos->SetItemIndex(c.highlighted);
        c.focus->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        const bool reverse = launcher.CheckBoxReverse->isChecked();
        const bool fullScreen = launcher.ButtonFullScreen->isChecked();
        QTest::keyClick(c.focus, Qt::Key_Return);
        EXPECT_EQ(launcher.MediaPlayer1->FileName(), c.opened);
        EXPECT_EQ(launcher.MediaPlayer1->IsOpen(), !c.opened.isEmpty());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The key changes nothing else of the control it was pressed on.
        EXPECT_EQ(launcher.CheckBoxReverse->isChecked(), reverse);
        EXPECT_EQ(launcher.ButtonFullScreen->isChecked(), fullScreen);
    }
}

TEST_F(KeyboardTest, PeriodCommaAndControlArrowsStepFramesAsTheFrameButtons) {
    TFormLauncher& launcher = StandingVideo();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    };
    const Case cases[] = {
        {".", Qt::Key_Period, Qt::NoModifier, 1},
        {",", Qt::Key_Comma, Qt::NoModifier, -1},
        {"Ctrl+Right", Qt::Key_Right, Qt::ControlModifier, 1},
        {"Ctrl+Left", Qt::Key_Left, Qt::ControlModifier, -1},
        {". again", Qt::Key_Period, Qt::NoModifier, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t before = launcher.MediaPlayer1->Position();
        launcher.BitBtnSaveAsBMP->setEnabled(false);
        QTest::keyClick(launcher.ListBoxVideos, c.key, c.modifiers);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), before + c.step);
        EXPECT_TRUE(WaitForShownFrame(before + c.step));
        EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
    }
    EXPECT_EQ(launcher.ListBoxVideos->ItemIndex(), -1) << "no search by name in the list";
}

TEST_F(KeyboardTest, ThePauseKeyStopsAMovingVideoAndPlaysAStandingOneOn) {
    TFormLauncher& launcher = ActiveLauncher();
    OpenClip("mjpeg.avi");
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() >= 5; }));
    // Space belongs to the focused button; the pause keys work wherever the focus is.
    launcher.ButtonPlaySelected->setFocus();
    ClickKey(launcher.ButtonPlaySelected, Qt::Key_Pause);
    EXPECT_FALSE(launcher.Timer1->isActive());
    EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
    const std::int32_t stopped = launcher.MediaPlayer1->Position();
    Settle(200);
    EXPECT_EQ(launcher.MediaPlayer1->Position(), stopped);

    ClickKey(launcher.ButtonPlaySelected, Qt::Key_MediaPlay);
    EXPECT_TRUE(launcher.Timer1->isActive());
    EXPECT_FALSE(launcher.BitBtnSaveAsBMP->isEnabled());
    EXPECT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() > stopped + 2; }));
    EXPECT_EQ(launcher.MediaPlayer1->FileName(), ClipPath(QStringLiteral("mjpeg.avi")));

    ClickKey(launcher.ButtonPlaySelected, Qt::Key_MediaTogglePlayPause);
    EXPECT_FALSE(launcher.Timer1->isActive());
}

TEST_F(KeyboardTest, AltFOpensTheFileMenuAndTheCaptionsStayAsDesigned) {
    TFormLauncher& launcher = ActiveLauncher();
    launcher.ButtonFullScreen->setChecked(true);
    QTest::keyClick(&launcher, Qt::Key_F, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return launcher.MenuFile->isVisible(); }));
    launcher.MenuFile->close();
    EXPECT_EQ(launcher.ButtonFullScreen->text(), QStringLiteral(" &Full Screen"));
    EXPECT_EQ(launcher.MenuFile->title(), QStringLiteral("&File"));
    EXPECT_TRUE(launcher.ButtonFullScreen->isChecked());
    // The other mnemonics are untouched: Alt+W still chooses "Window".
    QTest::keyClick(&launcher, Qt::Key_W, Qt::AltModifier);
    EXPECT_TRUE(WaitFor([&] { return launcher.ButtonWindow->isChecked(); }));
}

} // namespace
} // namespace reelvane::test
