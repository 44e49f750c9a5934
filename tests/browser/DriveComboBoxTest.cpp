/*
 * Checks how a drive combo box, a directory list and a file list move together once they are wired
 * in a chain. The fixture builds two pretend volumes in a temporary folder. A choice in the combo
 * box has to reach the directory list and through it the file list, while a folder change in the
 * directory list travels back and moves the combo box's selection. The last test uses no fixture
 * and compares a new combo box with the volumes of the running system.
 */
#include "browser/DriveComboBox.h"
#include "BrowserFolders.h"
#include "browser/DirectoryListBox.h"
#include "browser/FileListBox.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace reelvane;
using reelvane::test::MakeEntries;

namespace {

// Two volumes mounted inside a temporary folder, the directory list starting deep in the first.
class DriveComboBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = QDir::cleanPath(place.path());
        volA = root + "/mnt/a";
        volB = root + "/mnt/b";
        MakeEntries(root, {"mnt/a/films/old/", "mnt/a/films/x.avi", "mnt/b/clips/y.mov"});
        dirs.SetFileList(&files);
        // No folder change follows the attachment of the combo box below, so what the tests see at
        // the start comes from the wiring alone.
        dirs.SetDirectory(volA + "/films/old");
        drives.SetVolumes({{volA, "Films"}, {volB, "Clips"}});
        drives.SetDirList(&dirs);
        // The file list puts off reading until it is first shown; without this it would stay empty
        // and Item(0) would throw.
        files.show();
    }

    QTemporaryDir place;
    QString root, volA, volB;
    TDriveComboBox drives;
    TDirectoryListBox dirs;
    TFileListBox files;
};

} // namespace

TEST_F(DriveComboBoxTest, ListsVolumesAndSelectsTheCurrentFoldersVolume) {
    ASSERT_EQ(drives.count(), 2);
    EXPECT_EQ(drives.itemText(0), "Films (" + volA + ")");
    EXPECT_EQ(drives.itemText(1), "Clips (" + volB + ")");
    EXPECT_EQ(drives.Drive(), volA);
    EXPECT_EQ(dirs.item(0)->text(), volA) << "the folder chain starts at the volume";
}

TEST_F(DriveComboBoxTest, ChoosingAVolumeReturnsToTheFolderLastVisitedThere) {
    drives.SetDrive(volB);
    EXPECT_EQ(dirs.Directory(), volB) << "not visited yet: its root";
    EXPECT_EQ(files.Directory(), volB);

    dirs.SetDirectory(volB + "/clips");
    drives.SetDrive(volA);
    EXPECT_EQ(dirs.Directory(), volA + "/films/old");

    // Moving within a volume updates what is remembered for it.
    dirs.SetDirectory(volA + "/films");
    EXPECT_EQ(drives.Drive(), volA);
    drives.SetDrive(volB);
    EXPECT_EQ(dirs.Directory(), volB + "/clips");
    EXPECT_EQ(files.Item(0), "y.mov");
    drives.SetDrive(volA);
    EXPECT_EQ(dirs.Directory(), volA + "/films");

    // The directory list entering another volume moves the selection along.
    dirs.SetDirectory(volB + "/clips");
    EXPECT_EQ(drives.Drive(), volB);
}

TEST_F(DriveComboBoxTest, UserChoosesByKeyboard) {
    drives.setFocus();
    QTest::keyClick(&drives, Qt::Key_Down);
    EXPECT_EQ(drives.Drive(), volB);
    EXPECT_EQ(dirs.Directory(), volB);
    QTest::keyClick(&drives, Qt::Key_Up);
    // The start folder from SetUp counts as visited, although nobody moved within the first volume
    // afterwards.
    EXPECT_EQ(dirs.Directory(), volA + "/films/old");
}

TEST_F(DriveComboBoxTest, RememberedFolderThatVanishedFallsBackWithinReach) {
    dirs.SetDirectory(volB + "/clips");
    // This takes films/old away together with its parent, so the nearest folder left on the way up
    // is the volume's root.
    ASSERT_TRUE(QDir(volA + "/films").removeRecursively());
    drives.SetDrive(volA);
    EXPECT_EQ(dirs.Directory(), volA);
    EXPECT_EQ(drives.Drive(), volA);
}

TEST(DriveComboBoxStart, SelectsTheVolumeOfTheCurrentDirectory) {
    TDriveComboBox drives;
    const std::vector<TVolume>& volumes = drives.Volumes();
    ASSERT_FALSE(volumes.empty());
    const int expected = VolumeOf(QDir::currentPath(), volumes);
    // VolumeOf gives -1 when no volume holds the path, and the value is used as a vector index
    // below.
    ASSERT_GE(expected, 0);
    EXPECT_EQ(drives.currentIndex(), expected);
    EXPECT_EQ(drives.Drive(), volumes[size_t(expected)].MountPoint);
}
