/*
 * Tests the folder reading that supplies the browser's lists: files matched by a mask, subfolders,
 * and a read-ahead that hands out both results later. The tests build temporary folders and
 * compare the names found, which come sorted by the locale without regard to case. A folder that
 * cannot be read gives an empty list and no error. The read-ahead keeps its state between calls
 * outside the objects a test holds, so its test drops it at the end and leaves nothing behind for
 * others.
 */
#include "browser/FolderScan.h"
#include "BrowserFolders.h"
#include "browser/FolderReader.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace reelvane;
using reelvane::test::Latin1;
using reelvane::test::MakeEntries;

TEST(FolderScan, ListsMatchingRegularFilesOnlyInNameOrder) {
    QTemporaryDir dir;
    const QString root = dir.path();
    // The entries left out differ in their reason: f.avi.txt and h.AVI.bak have the extension only
    // in the middle, avi lacks the dot, x.avi/ is a folder, z.avi lies one level deeper, and
    // .hidden.avi matches the mask but is hidden.
    MakeEntries(root, {"c.mov", "b.avi", "a.mov", "D.AVI", "e.Mov", "f.avi.txt", "g.mp4",
                       "h.AVI.bak", "avi", "x.avi/", "sub/z.avi", ".hidden.avi"});
    // A named pipe matches the mask by name, so it is left out only if the entry's type is checked
    // as well.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/pipe.avi").constData(), 0600), 0);
    // Links are judged by their target: link.avi leads to a file and is listed, while broken.avi
    // leads nowhere and folderlink.mov to a folder, so both are left out.
    ASSERT_TRUE(QFile::link(root + "/b.avi", root + "/link.avi"));
    ASSERT_TRUE(QFile::link(root + "/missing.avi", root + "/broken.avi"));
    ASSERT_TRUE(QFile::link(root + "/sub", root + "/folderlink.mov"));

    EXPECT_EQ(ListMatchingFiles(root, TFileMask("*.avi;*.mov")).Names(),
              QStringList({"a.mov", "b.avi", "c.mov", "D.AVI", "e.Mov", "link.avi"}));
}

TEST(FolderScan, OrderIgnoresCaseAndFollowsTheLocale) {
    QTemporaryDir dir;
    // By character code é would come after z; the locale puts it with e, between Eagle and fig.
    // ZOO.avi precedes zoo.mov because of the extension, a before m, and not because of its
    // capitals.
    MakeEntries(dir.path(), {"fig.mov", "été.avi", "Eagle.AVI", "zoo.mov", "Zebra.avi", "ZOO.avi"});
    EXPECT_EQ(ListMatchingFiles(dir.path(), TFileMask("*.avi;*.mov")).Names(),
              QStringList({"Eagle.AVI", "été.avi", "fig.mov", "Zebra.avi", "ZOO.avi", "zoo.mov"}));
}

TEST(FolderScan, NamesThatAreNotUtf8AreListedWithTheirBytes) {
    QTemporaryDir dir;
    const QString root = dir.path();
    // E9 is é in Latin-1, but followed by a dot it is not valid UTF-8, so decoding the name that
    // way would lose the byte.
    const QString cafe = Latin1("caf\xE9.avi");
    const QString video = Latin1("Vid\xE9o.MOV");
    const QString summer = Latin1("\xC9t\xE9");
    MakeEntries(root, {cafe, "cafe.avi", video, Latin1("notes\xE9.txt"), summer + "/"});

    const TNameList files = ListMatchingFiles(root, TFileMask("*.avi;*.mov"));
    EXPECT_EQ(files.Names(), QStringList({"cafe.avi", cafe, video}));
    EXPECT_EQ(files.Bytes(1), QByteArray("caf\xE9.avi"));
    EXPECT_EQ(files.ReadableName(1), QString::fromUtf8("café.avi"));
    // The ? has to take the stray byte as one character, so both spellings match.
    EXPECT_EQ(ListMatchingFiles(root, TFileMask("caf?.avi")).Names(),
              QStringList({"cafe.avi", cafe}));
    EXPECT_EQ(ListSubdirectories(root).Names(), QStringList({summer}));

    // Inside a folder whose own name is not UTF-8.
    MakeEntries(root, {summer + "/" + cafe});
    EXPECT_EQ(ListMatchingFiles(root + "/" + summer, TFileMask("*.avi")).Names(),
              QStringList({cafe}));
}

TEST(FolderScan, MaskPatterns) {
    // An asterisk may stand for nothing, so .avi matches *.avi, while ? takes exactly one
    // character: clip1.mkv fits clip?.* and clip12.mkv does not. Spaces around a pattern are
    // dropped, and an empty mask matches no name.
    const struct {
        const char* mask;
        const char* name;
        bool matches;
    } cases[] = {
        {"*.avi;*.mov", "clip.avi", true},
        {"*.avi;*.mov", "CLIP.MOV", true},
        {"*.avi;*.mov", "clip.avi.part", false},
        {"*.avi;*.mov", "clipavi", false},
        {"*.avi;*.mov", ".avi", true},
        {" *.avi ; *.mov ", "x.mov", true},
        {"clip?.*", "clip1.mkv", true},
        {"clip?.*", "clip12.mkv", false},
        {"*.mov", "été.MOV", true},
        {"", "clip.avi", false},
    };
    for (const auto& c : cases) {
        const TFileMask mask(QString::fromUtf8(c.mask));
        const QByteArray bytes(c.name);
        // The overload for decoded text and the one for raw bytes have to agree, also on été.MOV,
        // where the é takes two bytes.
        EXPECT_EQ(mask.Matches(QString::fromUtf8(c.name)), c.matches) << c.mask << " " << c.name;
        EXPECT_EQ(mask.Matches(bytes.constData(), size_t(bytes.size())), c.matches)
            << c.mask << " " << c.name;
    }
}

TEST(FolderScan, SubfoldersSortedWithoutCaseAndWithoutHiddenOnes) {
    QTemporaryDir dir;
    const QString root = dir.path();
    MakeEntries(root, {"beta/", "Alpha/", "Gamma/", ".cache/", "file.avi", "delta.txt"});
    // A link to a folder is listed under its own name, hence Cinema between beta and Gamma; a link
    // to nothing is dropped.
    ASSERT_TRUE(QFile::link(root + "/beta", root + "/Cinema"));
    ASSERT_TRUE(QFile::link(root + "/nowhere", root + "/dangling"));
    EXPECT_EQ(ListSubdirectories(root).Names(), QStringList({"Alpha", "beta", "Cinema", "Gamma"}));
}

TEST(FolderScan, FolderThatCannotBeReadListsNothing) {
    QTemporaryDir dir;
    MakeEntries(dir.path(), {"gone/a.avi", "gone/sub/", "locked/b.avi", "locked/sub/"});
    ASSERT_TRUE(QDir(dir.path() + "/gone").removeRecursively());
    EXPECT_TRUE(ListMatchingFiles(dir.path() + "/gone", TFileMask("*.avi")).IsEmpty());
    EXPECT_TRUE(ListSubdirectories(dir.path() + "/gone").IsEmpty());
    EXPECT_TRUE(ListMatchingFiles(dir.path() + "/gone/a.avi", TFileMask("*.avi")).IsEmpty());

    const QString locked = dir.path() + "/locked";
    ASSERT_EQ(chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Root can read a folder whatever its mode, so for root the lists would not come back empty.
    const bool permissionsBite = geteuid() != 0;
    const TNameList files = ListMatchingFiles(locked, TFileMask("*.avi"));
    const TNameList folders = ListSubdirectories(locked);
    // The mode is restored before the skip and the checks, so the temporary folder can be removed
    // however the test ends.
    chmod(QFile::encodeName(locked).constData(), 0700);
    if (!permissionsBite) {
        GTEST_SKIP() << "running as root: permissions do not keep the folder closed";
    }
    EXPECT_TRUE(files.IsEmpty());
    EXPECT_TRUE(folders.IsEmpty());
}

// The start folder's read-ahead: one pass gives both lists the names the folder-by-folder
// reads would; each part goes out once, only for its own folder and mask, and never after the
// read-ahead was dropped.
TEST(FolderReadAhead, HandsEachListItsNamesOnceAndOnlyForItsFolder) {
    QTemporaryDir dir, other;
    const QString root = dir.path();
    MakeEntries(root, {"b.avi", "a.mov", "notes.txt", "Sub/", "x.avi/", ".hidden/"});
    const TFileMask mask("*.avi;*.mov");
    const TFolderNames one = ListFolder(root, mask);
    EXPECT_EQ(one.files.Names(), ListMatchingFiles(root, mask).Names());
    EXPECT_EQ(one.subfolders.Names(), ListSubdirectories(root).Names());

    ReadFolderAhead(root + "/", "*.avi;*.mov"); // the folder is taken in its normal form
    // A request for the wrong folder or mask gets nothing and uses nothing up, as the matching
    // request that follows shows.
    EXPECT_EQ(TakeSubfoldersReadAhead(other.path()), std::nullopt);
    EXPECT_EQ(TakeFilesReadAhead(root, "*.avi"), std::nullopt);
    const std::optional<TNameList> files = TakeFilesReadAhead(root, "*.avi;*.mov");
    ASSERT_TRUE(files);
    EXPECT_EQ(files->Names(), QStringList({"a.mov", "b.avi"}));
    EXPECT_EQ(TakeFilesReadAhead(root, "*.avi;*.mov"), std::nullopt);

    DropFolderReadAhead();
    // The subfolders had not been taken yet, so it is the drop that leaves nothing to hand out.
    EXPECT_EQ(TakeSubfoldersReadAhead(root), std::nullopt);
    ReadFolderAhead(root, "*.avi;*.mov");
    const std::optional<TNameList> subfolders = TakeSubfoldersReadAhead(root);
    ASSERT_TRUE(subfolders);
    // x.avi is a folder here and belongs to this list although its name fits the video mask;
    // .hidden is left out.
    EXPECT_EQ(subfolders->Names(), QStringList({"Sub", "x.avi"}));
    DropFolderReadAhead();
}
