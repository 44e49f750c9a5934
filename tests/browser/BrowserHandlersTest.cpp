// Playing from the browser: the selected, next and previous videos of the file list.
#include "browser/DirectoryListBox.h"
#include "browser/FileListBox.h"
#include "platform/FileNames.h"
#include "platform/MediaPlayer.h"
#include "support/LauncherFixture.h"

#include <QDir>
#include <QFile>

#include <filesystem>

namespace reelvane::test {
namespace {

class BrowserPlayTest : public LauncherTest {
protected:
    // The folder is filled before a test calls MakeForm, so the form's first listing already finds
    // these entries.
    void SetUp() override {
        // a.mov, b.avi, c.mov: AVI and MOV files interleave by name.
        QFile::copy(ClipPath(QStringLiteral("h264.mov")), VideosPath(QStringLiteral("a.mov")));
        QFile::copy(ClipPath(QStringLiteral("mjpeg.avi")), VideosPath(QStringLiteral("b.avi")));
        QFile::copy(ClipPath(QStringLiteral("mjpeg.mov")), VideosPath(QStringLiteral("c.mov")));
        WriteFile(VideosPath(QStringLiteral("notes.txt")), "not a video");
        // A folder named like a video: the list must leave it out by its kind, as it leaves out
        // notes.txt by its extension.
        QDir(videosDir.path()).mkdir(QStringLiteral("sub.avi"));
    }
    // Asks the player, not the list, so a highlight that moves without its file being opened does
    // not pass.
    QString Playing() const { return QFileInfo(form->MediaPlayer1->FileName()).fileName(); }
};

TEST_F(BrowserPlayTest, TheListShowsOnlyVideosAndPlaySelectedIsEnabledByItsFirstFill) {
    TFormLauncher& launcher = MakeForm();
    QStringList names;
    for (int i = 0; i < launcher.ListBoxVideos->Count(); ++i) {
        names << launcher.ListBoxVideos->Item(i);
    }
    EXPECT_EQ(names, QStringList({"a.mov", "b.avi", "c.mov"}));
    // Nothing is highlighted after the fill, yet the play button is enabled: it depends on the
    // list having been filled, not on a selection.
    EXPECT_EQ(launcher.ListBoxVideos->ItemIndex(), -1);
    EXPECT_TRUE(launcher.ButtonPlaySelected->isEnabled());
}

TEST_F(BrowserPlayTest, PlayNextWalksTheListAndStaysOnTheLastItem) {
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);
    QStringList played;
    // Starting from index -1, the four clicks reach items 0, 1, 2 and 2 again. The fourth shows
    // that the last item is kept and a video is still open.
    for (int i = 0; i < 4; ++i) {
        Click(launcher.ButtonPlayNext);
        played << Playing();
        EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());
    }
    EXPECT_EQ(played, QStringList({"a.mov", "b.avi", "c.mov", "c.mov"}));
    EXPECT_EQ(launcher.SelectedVideoPath(), VideosPath(QStringLiteral("c.mov")));

    // Button14 steps back: from item 2 the three clicks reach 1, 0 and 0 again.
    for (int i = 0; i < 3; ++i) {
        Click(launcher.Button14);
    }
    EXPECT_EQ(Playing(), QStringLiteral("a.mov")); // no wrap-around at the first item
    EXPECT_EQ(launcher.ListBoxVideos->ItemIndex(), 0);
}

TEST_F(BrowserPlayTest, PlaySelectedWithNothingHighlightedClosesTheVideoAndSaysSo) {
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);
    // Opens a clip by its path, leaving the list without a highlight, so there is an open video
    // for the failing play to close.
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("mjpeg.avi")));
    ASSERT_TRUE(launcher.MediaPlayer1->IsOpen());

    DialogAnswerer answerer;
    // The answer is arranged before the click because the message box appears while the click is
    // being handled.
    answerer.AcceptMessageBox();
    Click(launcher.ButtonPlaySelected);
    EXPECT_EQ(answerer.Texts(), QStringList(QStringLiteral("List index out of bounds.")));
    EXPECT_EQ(answerer.Captions(), QStringList(QStringLiteral("Reelvane")));
    // The old video is closed even though no new one could be opened, and the timer stops with it.
    // The stop button stays enabled all the same.
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
    EXPECT_FALSE(launcher.Timer1->isActive());
    EXPECT_TRUE(launcher.ButtonStopVideo->isEnabled());
}

TEST_F(BrowserPlayTest, PlayPreviousWithNothingHighlightedAndNextOnAnEmptyListAreSilent) {
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("mjpeg.avi")));
    // With index -1 there is no previous item: the open video is closed, and no message box is
    // expected, unlike with the play button for the selected video.
    Click(launcher.Button14);
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());

    QDir(videosDir.path()).mkdir(QStringLiteral("empty"));
    launcher.DirectoryListBox1->SetDirectory(VideosPath(QStringLiteral("empty")));
    EXPECT_EQ(launcher.ListBoxVideos->Count(), 0);
    // The step before closed the player, so a clip is opened again; otherwise the closed state
    // checked below would prove nothing about the click on the empty list.
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("mjpeg.avi")));
    Click(launcher.ButtonPlayNext);
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
    // Once enabled, the button stays so even when the list has become empty.
    EXPECT_TRUE(launcher.ButtonPlaySelected->isEnabled());
}

TEST_F(BrowserPlayTest, AFileDeletedAfterListingGivesTheTwoOpenFailureBoxes) {
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);
    // Index 1 is b.avi. The file is removed only after it is listed and selected, so the list
    // still offers a name that is no longer on disk.
    launcher.ListBoxVideos->SetItemIndex(1);
    QFile::remove(VideosPath(QStringLiteral("b.avi")));
    DialogAnswerer answerer;
    // One acceptance for each of the two boxes that a failed open shows, in order.
    answerer.AcceptMessageBox().AcceptMessageBox();
    Click(launcher.ButtonPlaySelected);
    // Must be a fatal check: the next line reads element 1, which does not exist if fewer boxes
    // came.
    ASSERT_EQ(answerer.Texts().size(), 2);
    EXPECT_TRUE(answerer.Texts()[1].startsWith(QStringLiteral("........... Or, the video")));
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
}

TEST_F(BrowserPlayTest, ANameThatIsNotUtf8IsListedReadablyAndSelectedWithItsBytes) {
    // "bé.avi" written in Latin-1, as old disks and archives have it.
    const QString name = PathFromBytes(QByteArray("b\xE9.avi"));
    // Copied through std::filesystem with FsPath so that the single byte E9, which is not valid
    // UTF-8 here, reaches the disk unchanged.
    std::filesystem::copy_file(FsPath(ClipPath(QStringLiteral("mjpeg.avi"))),
                               FsPath(VideosPath(name)));
    TFormLauncher& launcher = MakeForm();
    ASSERT_EQ(launcher.ListBoxVideos->Count(), 4);
    // The new file sorts between b.avi and c.mov, hence index 2. The model gives the text for
    // reading, while the selected path below must still carry the raw byte, or the file could not
    // be opened.
    EXPECT_EQ(launcher.ListBoxVideos->model()->index(2, 0).data().toString(),
              QString::fromUtf8("bé.avi"));

    launcher.ListBoxVideos->SetItemIndex(2);
    EXPECT_EQ(PathToBytes(launcher.SelectedVideoPath()),
              PathToBytes(videosDir.path()) + QByteArray("/b\xE9.avi"));
}

TEST_F(BrowserPlayTest, PlayNextAndPreviousWalkOverANameThatIsNotUtf8) {
    const QString name = PathFromBytes(QByteArray("b\xE9.avi"));
    const QString path = VideosPath(name);
    std::filesystem::copy_file(FsPath(ClipPath(QStringLiteral("mjpeg.avi"))), FsPath(path));
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);
    // Fixes the starting order, as the click counts below rely on the odd name being item 2.
    ASSERT_EQ(launcher.ListBoxVideos->Item(2), name);
    // Three clicks from index -1 go through 0 and 1 to 2, the odd name.
    for (int i = 0; i < 3; ++i) {
        Click(launcher.ButtonPlayNext);
    }
    // Compared as bytes, since the file can only be found on disk by its exact bytes.
    EXPECT_EQ(PathToBytes(launcher.MediaPlayer1->FileName()), PathToBytes(path));
    EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());
    Click(launcher.ButtonPlayNext);
    EXPECT_EQ(Playing(), QStringLiteral("c.mov"));
    // Stepping back from c.mov must find the same file again, so the name is handled in both
    // directions.
    Click(launcher.Button14);
    EXPECT_EQ(PathToBytes(launcher.MediaPlayer1->FileName()), PathToBytes(path));
    EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());
}

} // namespace
} // namespace reelvane::test
