/*
 * Drives a video file list both through its program interface and through mouse and key events,
 * counting OnChange calls to pin down when it notifies. Setting a folder fills a visible list,
 * while a list not yet shown waits for its first show; a fill clears the highlight and notifies
 * once. Moving the highlight from the program is silent, whereas a user's click or key notifies if
 * the item differs from the one at the last notification. Further tests cover names that are not
 * UTF-8, folders that vanish and reading in the background.
 */
#include "browser/FileListBox.h"
#include "BrowserFolders.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace reelvane;
using reelvane::test::MakeEntries;

namespace {

// The rectangle is in viewport coordinates, which is why the clicks below are sent to
// list.viewport() and not to the list itself.
QRect RowRect(const TFileListBox& list, int row) {
    return list.visualRect(list.model()->index(row, 0));
}

// Reads through Item(), which returns names that still carry the file's own bytes; the form meant
// for reading comes from the model's data.
QStringList Items(const TFileListBox& list) {
    QStringList items;
    for (int i = 0; i < list.Count(); ++i) {
        items.append(list.Item(i));
    }
    return items;
}

// A shown list over a folder of three videos, counting its notifications.
class FileListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three of the six entries are listed: notes.txt is no video, x.avi/ is a folder despite
        // its name, and e.avi lies one level too deep.
        MakeEntries(folder.path(), {"c.mov", "a.mov", "B.AVI", "notes.txt", "x.avi/", "d/e.avi"});
        // At 16 pixels a row the three items take 48 of the 159 pixels, so each row can be clicked
        // without scrolling and free space remains below for clicks that hit no item.
        list.setGeometry(0, 0, 129, 159);
        list.OnChange = [this](TFileListBox* sender) {
            EXPECT_EQ(sender, &list);
            ++changes;
        };
        list.SetDirectory(folder.path());
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
        // The first show fills the list and notifies once; the counter is then reset so that a
        // test counts just the notifications it causes.
        ASSERT_EQ(changes, 1);
        changes = 0;
    }

    QPoint RowCentre(int row) { return RowRect(list, row).center(); }
    void Click(int row) { QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, RowCentre(row)); }

    QTemporaryDir folder;
    TFileListBox list;
    int changes = 0;
};

} // namespace

TEST(FileListBoxFirstFill, DirectorySetBeforeTheFirstShowIsListedAtTheShow) {
    QTemporaryDir folder;
    MakeEntries(folder.path(), {"one.avi"});
    TFileListBox list;
    int changes = 0;
    list.OnChange = [&](TFileListBox*) { ++changes; };
    list.SetDirectory(folder.path());
    // Before the first show the folder is remembered but not read, so Directory() already answers
    // while the list is empty and silent.
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(list.Directory(), folder.path());

    list.show();
    EXPECT_EQ(Items(list), QStringList({"one.avi"}));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(changes, 1);

    // Showing again is not a refill.
    list.hide();
    list.show();
    EXPECT_EQ(changes, 1);
}

TEST(FileListBoxFirstFill, EmptyFolderStillNotifiesAndHasItemHeight16) {
    QTemporaryDir folder;
    TFileListBox list;
    int changes = 0;
    list.OnChange = [&](TFileListBox*) { ++changes; };
    list.SetDirectory(folder.path());
    list.show();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(list.Count(), 0);
    MakeEntries(folder.path(), {"a.avi", "b.avi"});
    // Setting the same folder again reads it again, which brings in the two files made since the
    // first fill.
    list.SetDirectory(folder.path());
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(RowRect(list, 1).height(), TFileListBox::ItemHeight);
    // The second row starts exactly one row height down, so there is no gap above or between the
    // rows.
    EXPECT_EQ(RowRect(list, 1).top(), 16);
}

TEST_F(FileListBoxTest, ListsVideosOnlyInNameOrder) {
    EXPECT_EQ(Items(list), QStringList({"a.mov", "B.AVI", "c.mov"}));
}

TEST_F(FileListBoxTest, EveryRefillClearsTheHighlightAndNotifies) {
    QTemporaryDir other;
    MakeEntries(other.path(), {"z.avi"});
    // A highlight is set first, so that the -1 below shows it was cleared and not merely never
    // set.
    list.SetItemIndex(2);
    list.SetDirectory(other.path());
    EXPECT_EQ(Items(list), QStringList({"z.avi"}));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(changes, 1);

    // The same folder again is read again.
    MakeEntries(other.path(), {"y.mov"});
    list.SetItemIndex(0);
    list.SetDirectory(other.path());
    EXPECT_EQ(Items(list), QStringList({"y.mov", "z.avi"}));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(changes, 2);
}

TEST_F(FileListBoxTest, ItemIndexRules) {
    // The steps run in order on one list, so an ignored value shows the result of the step before.
    // With valid rows 0 to 2, setting 3 or 100 after 1 leaves 1, and -2 after 0 leaves 0, while -1
    // clears the highlight. After that, 3 is still ignored and leaves -1.
    const struct {
        int set;
        int expected;
    } steps[] = {
        {1, 1}, {3, 1}, {100, 1}, {1, 1}, {2, 2}, {0, 0}, {-2, 0}, {-1, -1}, {3, -1}, {-1, -1},
    };
    for (const auto& step : steps) {
        list.SetItemIndex(step.set);
        EXPECT_EQ(list.ItemIndex(), step.expected) << "after setting " << step.set;
    }
    EXPECT_EQ(changes, 0) << "setting the index from the program raises no notification";

    QTemporaryDir empty;
    list.SetDirectory(empty.path());
    // In an empty list even 0 lies past the end and is ignored, as 3 was above.
    list.SetItemIndex(0);
    EXPECT_EQ(list.ItemIndex(), -1);
}

TEST_F(FileListBoxTest, ItemOutsideTheListIsAListIndexError) {
    EXPECT_EQ(list.Item(0), "a.mov");
    EXPECT_EQ(list.Item(2), "c.mov");
    // Valid indexes run from 0 to Count() - 1. The -1 that means "no highlight" for SetItemIndex
    // is an error here.
    for (int index : {-1, 3, -100, 1000}) {
        try {
            list.Item(index);
            // Reached only if Item() returned normally; ADD_FAILURE records that and lets the
            // remaining indexes be tried.
            ADD_FAILURE() << "no error for " << index;
        } catch (const EStringListError& error) {
            EXPECT_STREQ(error.what(), "List index out of bounds");
        }
    }
}

TEST_F(FileListBoxTest, UserClicksAndKeysNotifyWhenTheHighlightDiffers) {
    Click(1);
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);

    Click(1);
    EXPECT_EQ(changes, 1) << "same item as at the last notification";

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(changes, 2);

    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(changes, 2) << "nothing below the last item";

    // The program moves the highlight without a notification; the user's click on that same
    // item still differs from the last notification.
    list.SetItemIndex(0);
    EXPECT_EQ(changes, 2);
    Click(0);
    EXPECT_EQ(changes, 3);

    QTest::keyClick(&list, Qt::Key_Up);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(changes, 3);
}

TEST_F(FileListBoxTest, ClicksThatDoNotMoveToAnItemKeepTheHighlight) {
    Click(2);
    ASSERT_EQ(changes, 1);
    // Row 2 ends at pixel 47, so the click lands at y = 67, inside the viewport but on no item.
    const QPoint below(10, RowRect(list, 2).bottom() + 20);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below);
    // In Qt's single-selection mode a Ctrl-click on the selected item deselects it; this list has
    // to keep its highlight.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::ControlModifier, RowCentre(2));
    EXPECT_EQ(list.ItemIndex(), 2);
    EXPECT_EQ(changes, 1);
}

TEST_F(FileListBoxTest, DownFromNothingHighlightedTakesTheFirstItem) {
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(changes, 1);

    // Both moves are silent, so item 0 is still the one last notified, and the key that lands on
    // it again adds nothing.
    list.SetItemIndex(2);
    list.SetItemIndex(-1);
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(changes, 1) << "same item as at the last notification";

    // A refill also resets the item that user moves are compared with: item 0 notifies again,
    // which makes 1 + 1 + 1 = 3.
    list.SetDirectory(folder.path());
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.ItemIndex(), 0);
    EXPECT_EQ(changes, 3) << "the refill, then the key";
}

TEST_F(FileListBoxTest, DoubleClickRaisesOnDblClickAfterTheHighlightMoved) {
    // -2 is neither a row nor the -1 of "no highlight", so it would show that the handler never
    // ran.
    int highlightAtDoubleClick = -2;
    list.OnDblClick = [&](TFileListBox* sender) { highlightAtDoubleClick = sender->ItemIndex(); };
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, RowCentre(1));
    EXPECT_EQ(highlightAtDoubleClick, 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(FileListBoxTest, VanishedFilesAndFoldersNeverFail) {
    ASSERT_TRUE(QFile::remove(folder.path() + "/a.mov"));
    EXPECT_EQ(Items(list), QStringList({"a.mov", "B.AVI", "c.mov"})) << "kept until a refill";

    list.SetDirectory(folder.path());
    EXPECT_EQ(Items(list), QStringList({"B.AVI", "c.mov"}));

    ASSERT_TRUE(folder.remove());
    list.SetDirectory(folder.path());
    EXPECT_EQ(list.Count(), 0);
    // Two fills since SetUp give two notifications: a folder that is gone empties the list but
    // still notifies.
    EXPECT_EQ(changes, 2);
}

TEST_F(FileListBoxTest, TypingMovesToTheNextNameThatStartsWithIt) {
    list.setFocus();
    // The lower-case key has to find B.AVI in row 1, so the search ignores case.
    QTest::keyClicks(&list, "b");
    EXPECT_EQ(list.ItemIndex(), 1);
    EXPECT_EQ(changes, 1);
}

TEST(FileListBoxNames, NamesThatAreNotUtf8ShowReadablyAndKeepTheirBytes) {
    QTemporaryDir folder;
    const QString cafe = reelvane::test::Latin1("caf\xE9.avi");
    const QString summer = reelvane::test::Latin1("\xE9t\xE9.mov");
    MakeEntries(folder.path(), {"cafe.avi", cafe, summer});
    TFileListBox list;
    list.SetDirectory(folder.path());
    list.show();

    QStringList shown;
    for (int row = 0; row < list.Count(); ++row) {
        shown.append(list.model()->index(row, 0).data().toString());
    }
    EXPECT_EQ(shown, QStringList({"cafe.avi", QString::fromUtf8("café.avi"),
                                  QString::fromUtf8("été.mov")}));
    EXPECT_EQ(PathToBytes(list.Item(1)), QByteArray("caf\xE9.avi"));
    EXPECT_EQ(Items(list), QStringList({"cafe.avi", cafe, summer}));

    // Typing finds a name by how it reads.
    list.setFocus();
    // Row 2 is stored with the single byte E9 at its start, so the typed é can match only the name
    // as it reads.
    QTest::sendKeyEvent(QTest::Click, &list, Qt::Key_Eacute, QString::fromUtf8("é"), {});
    EXPECT_EQ(list.ItemIndex(), 2);
}

// A large folder is read off the GUI thread: the list stands empty at once, fills and notifies
// once when the names arrive, and a later refill's names win over an earlier read still on its
// way.
TEST_F(FileListBoxTest, LargeFoldersFillInTheBackgroundAndTheNewestFillWins) {
    QTemporaryDir second, third;
    MakeEntries(second.path(), {"two.avi", "one.mov"});
    MakeEntries(third.path(), {"three.avi"});
    list.SetLargeFolderLimit(0); // every folder counts as large

    list.SetDirectory(second.path());
    EXPECT_TRUE(list.IsReading());
    EXPECT_EQ(list.Count(), 0);
    // Emptying the list at the start of a background read is not a notification; the one call
    // comes with the names.
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.IsReading(); }, 5000));
    EXPECT_EQ(Items(list), QStringList({"one.mov", "two.avi"}));
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(changes, 1);

    changes = 0;
    list.SetDirectory(folder.path());
    // No events are processed between the two calls, so the second replaces the first while the
    // first answer may still be pending.
    list.SetDirectory(third.path());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !list.IsReading(); }, 5000));
    QTest::qWait(100); // the first read's answer, if it came last, must change nothing
    EXPECT_EQ(Items(list), QStringList({"three.avi"}));
    EXPECT_EQ(changes, 1);
}
