/*
 * Tests a folder list against real folders in a temporary directory that serves as its volume. A
 * file list is linked to it, so a change of folder can be checked both in the rows, as text, depth
 * and path, and in the files shown. The tests open rows by mouse and keyboard, set paths directly,
 * remove folders after they were listed and make reads run in the background. Tests that click on
 * a row show the list first, because the click is aimed at the row's place in the viewport.
 */
#include "browser/DirectoryListBox.h"
#include "BrowserFolders.h"
#include "browser/FileListBox.h"
#include "platform/FileNames.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>

using namespace reelvane;
using reelvane::test::MakeEntries;

namespace {

// A directory list on a volume rooted at a temporary folder, linked to a shown file list.
class DirectoryListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The tests build expected paths by joining strings to root, so it must be in clean form,
        // without doubled or trailing slashes.
        root = QDir::cleanPath(volume.path());
        // Names without a final "/" become files: gamma is a plain file that must not be listed as
        // a folder, and .cache is a hidden folder that must not show either.
        MakeEntries(root, {"Movies/beta/", "Movies/Alpha/deep/", "Movies/.cache/", "Movies/gamma",
                           "Movies/top.avi", "Movies/Alpha/inner.mov", "Movies/beta/b.avi"});
        dirs.SetVolumes({{root, "vol"}});
        dirs.setGeometry(0, 0, 129, 116);
        // Linked before the first SetDirectory, so that the file list already shows Movies when a
        // test begins.
        dirs.SetFileList(&files);
        files.show();
        dirs.SetDirectory(root + "/Movies");
    }

    // Text, depth and path of each row.
    QStringList Rows() const {
        // A row reads like "Alpha|2|<root>/Movies/Alpha". Comparing whole rows checks order,
        // indentation level and target together.
        QStringList rows;
        for (int i = 0; i < dirs.count(); ++i) {
            const QListWidgetItem* item = dirs.item(i);
            rows.append(QString("%1|%2|%3")
                            .arg(item->text())
                            .arg(item->data(Qt::UserRole + 1).toInt())
                            .arg(item->data(TDirectoryListBox::PathRole).toString()));
        }
        return rows;
    }
    // Matches the shown text, not the path; null when no row has it, which tests use to prove that
    // a folder is not listed.
    QListWidgetItem* Row(const QString& text) const {
        const auto found = dirs.findItems(text, Qt::MatchExactly);
        return found.isEmpty() ? nullptr : found.first();
    }
    void DoubleClick(const QString& text) {
        QListWidgetItem* item = Row(text);
        // A failure here leaves only this helper: the calling test is marked failed but runs on.
        ASSERT_NE(item, nullptr) << text.toStdString();
        QTest::mouseDClick(dirs.viewport(), Qt::LeftButton, {}, dirs.visualItemRect(item).center());
    }
    QStringList FileItems() const {
        QStringList items;
        for (int i = 0; i < files.Count(); ++i) {
            items.append(files.Item(i));
        }
        return items;
    }

    // Declared first and so destroyed last: both lists are gone before the temporary folder is
    // deleted.
    QTemporaryDir volume;
    QString root;
    TDirectoryListBox dirs;
    TFileListBox files;
};

} // namespace

TEST_F(DirectoryListBoxTest, ShowsTheChainThenVisibleSubfoldersWithoutCase) {
    dirs.show();
    EXPECT_EQ(dirs.Directory(), root + "/Movies");
    // The volume's root has depth 0, Movies 1 and its subfolders 2.
    EXPECT_EQ(Rows(), QStringList({root + "|0|" + root, "Movies|1|" + root + "/Movies",
                                   "Alpha|2|" + root + "/Movies/Alpha",
                                   "beta|2|" + root + "/Movies/beta"}));
    EXPECT_EQ(dirs.currentRow(), 1) << "the current folder's entry";
    EXPECT_EQ(dirs.visualItemRect(dirs.item(1)).height(), TDirectoryListBox::ItemHeight);
}

TEST_F(DirectoryListBoxTest, OpeningEntriesChangesFolderAndRefillsTheFileList) {
    dirs.show();
    const QString startCwd = QDir::currentPath();
    // The spy and the counter are attached after SetUp has opened Movies, so they count only the
    // changes made in this test.
    QSignalSpy changed(&dirs, &TDirectoryListBox::DirectoryChanged);
    int fileChanges = 0;
    files.OnChange = [&](TFileListBox*) { ++fileChanges; };
    EXPECT_EQ(FileItems(), QStringList({"top.avi"}));

    DoubleClick("Alpha");
    EXPECT_EQ(dirs.Directory(), root + "/Movies/Alpha");
    EXPECT_EQ(files.Directory(), dirs.Directory());
    EXPECT_EQ(FileItems(), QStringList({"inner.mov"}));
    // The chain down to Alpha takes depths 0 to 2, so its subfolder deep stands at 3.
    EXPECT_EQ(Rows().last(), "deep|3|" + root + "/Movies/Alpha/deep");

    // Enter opens the entry under the cursor: up to the volume's root.
    dirs.setCurrentItem(dirs.item(0));
    QTest::keyClick(&dirs, Qt::Key_Return);
    EXPECT_EQ(dirs.Directory(), root);
    EXPECT_EQ(Rows(), QStringList({root + "|0|" + root, "Movies|1|" + root + "/Movies"}));
    // The volume's root holds no videos itself, so the file list must be emptied rather than keep
    // Alpha's file.
    EXPECT_TRUE(FileItems().isEmpty());

    // Two changes so far: into Alpha by double click, then up to the root by Enter.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(fileChanges, 2);
    EXPECT_EQ(QDir::currentPath(), startCwd) << "the process's directory is left alone";

    // Setting the same folder does nothing; opening its own entry reads it again.
    dirs.SetDirectory(root + "/");
    // The trailing slash does not make it another folder, so there is no third refill.
    EXPECT_EQ(fileChanges, 2);
    MakeEntries(root, {"new.avi", "New Folder/"});
    // The entries made just above appear only through this new read. The folder stays the same, so
    // DirectoryChanged is not sent again and its count remains 2.
    DoubleClick(root);
    EXPECT_EQ(FileItems(), QStringList({"new.avi"}));
    EXPECT_NE(Row("New Folder"), nullptr);
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(DirectoryListBoxTest, VanishedFoldersGiveWayToTheNearestExistingParent) {
    dirs.show();
    // An entry removed after it was listed.
    ASSERT_TRUE(QDir(root + "/Movies/beta").removeRecursively());
    // The row is still there although its folder is gone. Opening it falls back to Movies and
    // reads that again, which drops the stale row.
    DoubleClick("beta");
    EXPECT_EQ(dirs.Directory(), root + "/Movies");
    EXPECT_EQ(Row("beta"), nullptr);

    // The current folder itself removed, several levels deep.
    dirs.SetDirectory(root + "/Movies/Alpha/deep");
    ASSERT_TRUE(QDir(root + "/Movies/Alpha").removeRecursively());
    // Both deep and its parent Alpha are gone, so the climb passes two levels before it reaches
    // Movies, and the linked file list follows.
    dirs.Update();
    EXPECT_EQ(dirs.Directory(), root + "/Movies");
    EXPECT_EQ(files.Directory(), root + "/Movies");

    // None of the last three parts exists, so the list ends at Movies, the nearest folder that
    // does.
    dirs.SetDirectory(root + "/Movies/none/of/these");
    EXPECT_EQ(dirs.Directory(), root + "/Movies");
    dirs.SetDirectory(root + "/Movies/top.avi");
    EXPECT_EQ(dirs.Directory(), root + "/Movies") << "a file is not a folder";
}

TEST_F(DirectoryListBoxTest, PathsOffEveryVolumeStartAtTheRoot) {
    // With no volume to hold the path, the chain begins at "/" instead of the temporary folder.
    dirs.SetVolumes({});
    dirs.SetDirectory(root);
    const QStringList rows = Rows();
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first(), "/|0|/");
    // The depth equals the number of slashes: for a root of /tmp/abc, "/" is 0, tmp is 1 and abc
    // is 2, and the path has two slashes.
    EXPECT_TRUE(
        rows.contains(root.section('/', -1) + "|" + QString::number(root.count('/')) + "|" + root));
}

TEST_F(DirectoryListBoxTest, FolderNamesThatAreNotUtf8ShowReadablyAndOpen) {
    const QString videos = reelvane::test::Latin1("Vid\xE9os");
    const QString cafe = reelvane::test::Latin1("caf\xE9.avi");
    MakeEntries(root, {"Movies/" + videos + "/" + cafe});
    dirs.Update();
    dirs.show();
    ASSERT_NE(Row(QString::fromUtf8("Vidéos")), nullptr) << "listed as it reads";

    DoubleClick(QString::fromUtf8("Vidéos"));
    const QString opened = root + "/Movies/" + videos;
    // The row was found by its readable text, but the folder opened must keep the raw bytes,
    // otherwise the path would lead nowhere.
    EXPECT_EQ(PathToBytes(dirs.Directory()), PathToBytes(opened));
    EXPECT_EQ(Rows().last(), QString::fromUtf8("Vidéos|2|") + opened);
    EXPECT_EQ(FileItems(), QStringList({cafe}));

    // Started in such a folder, the list starts there too.
    const std::filesystem::path startedIn = std::filesystem::current_path();
    // The process's directory is changed only while the new list is constructed, since that is
    // when it takes its starting folder. It is put back before the check, so a failure cannot
    // leave other tests in this folder.
    std::filesystem::current_path(FsPath(opened));
    TDirectoryListBox startedThere;
    std::filesystem::current_path(startedIn);
    EXPECT_EQ(PathToBytes(startedThere.Directory()), PathToBytes(opened));
}

TEST_F(DirectoryListBoxTest, ALargeFoldersSubfoldersFollowTheChainWhenRead) {
    dirs.SetLargeFolderLimit(0); // every folder counts as large
    dirs.Update();
    // The chain is there at once; the subfolders come from the background read.
    EXPECT_EQ(dirs.currentItem()->text(), "Movies");
    // qWaitFor keeps the event loop running so the background result can arrive, and gives up
    // after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Row("beta") != nullptr; }, 5000));
    EXPECT_NE(Row("Alpha"), nullptr);
    // Adding the subfolders must not move the highlight away from the current folder.
    EXPECT_EQ(dirs.currentItem()->text(), "Movies");

    // Moving on before an earlier read arrives: its subfolders never show.
    dirs.SetDirectory(root + "/Movies/Alpha");
    // Follows at once, with no event loop run in between, so the result for Alpha can only arrive
    // after the list has moved to beta.
    dirs.SetDirectory(root + "/Movies/beta");
    // A row that must not appear gives nothing to wait for, so events run for a fixed time before
    // the check.
    QTest::qWait(200);
    EXPECT_EQ(Row("deep"), nullptr);
    EXPECT_EQ(dirs.currentItem()->text(), "beta");
}
