// Ending the program, the default error box, and the default button.
#include "browser/FileListBox.h"
#include "platform/MediaPlayer.h"
#include "support/LauncherFixture.h"

#include <QAction>
#include <QMessageBox>

namespace reelvane::test {
namespace {

TEST_F(LauncherTest, QuitClosesThePlayingVideoThenReleasesTheWindow) {
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("mjpeg.avi")));
    ASSERT_TRUE(launcher.MediaPlayer1->IsOpen());
    Click(launcher.ButtonQuit);
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
    EXPECT_FALSE(launcher.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
}

TEST_F(LauncherTest, ExitAndTheSystemMenuCloseTheWindow) {
    TFormLauncher& launcher = MakeForm();
    launcher.Exit1->trigger();
    EXPECT_FALSE(launcher.isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());

    TFormLauncher& second = MakeForm();
    EXPECT_TRUE(second.close());
    EXPECT_FALSE(second.isVisible());
}

TEST_F(LauncherTest, AnErrorEscapingAHandlerShowsTheDefaultErrorBoxAndTheProgramGoesOn) {
    TFormLauncher& launcher = MakeForm();
    DialogAnswerer answerer;
    answerer.AcceptMessageBox();
    // A frame step with nothing open lets the device's error out.
    Click(launcher.SpeedButtonFrameForward);
    ASSERT_TRUE(answerer.Done());
    EXPECT_EQ(answerer.Captions(), QStringList(QStringLiteral("Reelvane")));
    EXPECT_EQ(answerer.Texts(), QStringList(QStringLiteral("No MCI device open.")));
    // The handler's first step ran before the error.
    EXPECT_TRUE(launcher.BitBtnSaveAsBMP->isEnabled());
    EXPECT_TRUE(launcher.isVisible());
}

TEST_F(LauncherTest, EnterOnAControlThatIsNotAButtonClicksButtonPlay1) {
    WriteFile(ProgramPath(QStringLiteral("RVDECK.INI")),
              "[Video1]\nVideo=" + VideosPath(QStringLiteral("gone.avi")).toUtf8() + "\n");
    TFormLauncher& launcher = MakeForm();
    ASSERT_TRUE(launcher.ButtonPlay1->isEnabled());

    // On a button, Enter is that button's own business.
    launcher.ButtonStore[1]->setFocus();
    QTest::keyClick(launcher.ButtonStore[1], Qt::Key_Return);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Elsewhere it plays slot 1, whose file is gone: the two open-failure boxes follow.
    DialogAnswerer answerer;
    answerer.AcceptMessageBox().AcceptMessageBox();
    launcher.ListBoxVideos->setFocus();
    QTest::keyClick(launcher.ListBoxVideos, Qt::Key_Return);
    ASSERT_TRUE(answerer.Done());
    ASSERT_EQ(answerer.Texts().size(), 2);
    EXPECT_TRUE(answerer.Texts()[0].startsWith(QStringLiteral("ERROR ! You need to install")));
    EXPECT_EQ(answerer.Captions(),
              QStringList({QStringLiteral("Information"), QStringLiteral("Information")}));
}

} // namespace
} // namespace reelvane::test
