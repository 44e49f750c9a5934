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

} // namespace
} // namespace reelvane::test
