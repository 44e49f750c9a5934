// Stored slots on a real RVDECK.INI in a temporary program folder.
#include "browser/DirectoryListBox.h"
#include "browser/FileListBox.h"
#include "controls/Slider.h"
#include "platform/FileNames.h"
#include "platform/MediaPlayer.h"
#include "platform/ProfileFile.h"
#include "support/LauncherFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <sys/stat.h>

namespace reelvane::test {
namespace {

class SlotsTest : public LauncherTest {
protected:
    QString Ini() const { return ProgramPath(QStringLiteral("RVDECK.INI")); }

    // Puts empty files with these names in the videos folder.
    void MakeVideos(const QStringList& names) {
        for (const QString& name : names) {
            WriteFile(VideosPath(name), QByteArray());
        }
    }
    // Highlights `name` in the file list, as a user's click would.
    void Highlight(TFormLauncher& launcher, const QString& name) {
        for (int i = 0; i < launcher.ListBoxVideos->Count(); ++i) {
            if (launcher.ListBoxVideos->Item(i) == name) {
                launcher.ListBoxVideos->SetItemIndex(i);
                return;
            }
        }
        ADD_FAILURE() << "not listed: " << name.toStdString();
    }
    QStringList Captions(TFormLauncher& launcher) {
        QStringList captions;
        for (QLabel* label : launcher.LabelVideo) {
            captions << label->text();
        }
        return captions;
    }
    QList<bool> PlayButtons(TFormLauncher& launcher) {
        QList<bool> enabled;
        for (QPushButton* button : launcher.ButtonPlayStored) {
            enabled << button->isEnabled();
        }
        return enabled;
    }
};

TEST_F(SlotsTest, FirstStartWithoutSettingsShowsTenBarePrefixesAndDisabledPlayButtons) {
    TFormLauncher& launcher = MakeForm();
    EXPECT_EQ(Captions(launcher),
              QStringList({"1: ", "2: ", "3: ", "4: ", "5: ", "6: ", "7: ", "8: ", "9: ", "10: "}));
    EXPECT_EQ(PlayButtons(launcher), QList<bool>(kSlotCount, false));
    EXPECT_FALSE(QFile::exists(Ini()));
}

TEST_F(SlotsTest, StoringWritesTheSlotsSectionAndUpdatesItsCaptionButtonAndTooltip) {
    MakeVideos({QStringLiteral("Sunset.avi"), QStringLiteral("ABCDEFGHIJKLM.AVI")});
    TFormLauncher& launcher = MakeForm();

    Highlight(launcher, QStringLiteral("Sunset.avi"));
    Click(launcher.ButtonStore[2]);
    const QString sunset = VideosPath(QStringLiteral("Sunset.avi"));
    EXPECT_EQ(TIniFile(Ini()).ReadString("Video3", "Video", "-"), sunset); // case kept
    EXPECT_EQ(launcher.LabelVideo[2]->text(), QStringLiteral("3: Sunset.avi"));
    EXPECT_EQ(launcher.LabelVideo[2]->toolTip(), sunset);
    EXPECT_EQ(launcher.LastStoredPath, sunset);

    Highlight(launcher, QStringLiteral("ABCDEFGHIJKLM.AVI"));
    Click(launcher.ButtonStore[9]);
    EXPECT_EQ(launcher.LabelVideo[9]->text(), QStringLiteral("10: ABCDEFGHIJKL"));
    QList<bool> expected(kSlotCount, false);
    expected[2] = expected[9] = true;
    EXPECT_EQ(PlayButtons(launcher), expected);
}

// A long-used settings file takes a while to rewrite: the window goes on (its timers tick)
// while the store writes, a store asked for meanwhile (here by a key event posted to another
// store button) runs after it instead of writing the same file at the same time, and both are
// done, captions and all, when the first click returns.
TEST_F(SlotsTest, AStoreIntoALongFileLetsTheWindowGoOnAndRunsAStoreAskedMeanwhileAfterIt) {
    QByteArray ini;
    for (int i = 0; i < 200'000; ++i) {
        ini += "[Other" + QByteArray::number(i) + "]\nKey=" + QByteArray::number(i) + "\n";
    }
    WriteFile(Ini(), ini);
    MakeVideos({QStringLiteral("Sunset.avi")});
    TFormLauncher& launcher = MakeForm();
    Highlight(launcher, QStringLiteral("Sunset.avi"));

    int ticks = 0;
    QTimer::singleShot(0, &launcher, [&] {
        ++ticks;
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QCoreApplication::postEvent(launcher.ButtonStore[4],
                                        new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier));
        }
    });
    Click(launcher.ButtonStore[0]);
    EXPECT_EQ(ticks, 1) << "the timer ticked while the store wrote";
    EXPECT_EQ(launcher.LabelVideo[0]->text(), QStringLiteral("1: Sunset.avi"));
    EXPECT_EQ(launcher.LabelVideo[4]->text(), QStringLiteral("5: Sunset.avi"));
    const QString sunset = VideosPath(QStringLiteral("Sunset.avi"));
    TIniFile stored(Ini());
    EXPECT_EQ(stored.ReadString("Video1", "Video", "-"), sunset);
    EXPECT_EQ(stored.ReadString("Video5", "Video", "-"), sunset);
    EXPECT_EQ(stored.ReadString("Other199999", "Key", "-"), QStringLiteral("199999"));
}

TEST_F(SlotsTest, CaptionsAtStartUpComeFromTheFileAsWrittenByHand) {
    WriteFile(Ini(), "; my favourites\n[video2]\nvideo=/films/holiday.mov\n"
                     "[Video5]\nVideo=/films/\n[Video7]\nVideo=\n[Other]\nkey=1\n");
    TFormLauncher& launcher = MakeForm();
    EXPECT_EQ(launcher.LabelVideo[1]->text(), QStringLiteral("2: holiday.mov"));
    EXPECT_EQ(launcher.LabelVideo[4]->text(), QStringLiteral("5: ")); // ends in "/"
    EXPECT_EQ(launcher.LabelVideo[6]->text(), QStringLiteral("7: "));
    QList<bool> expected(kSlotCount, false);
    expected[1] = true;
    EXPECT_EQ(PlayButtons(launcher), expected);
}

TEST_F(SlotsTest, AStoreKeepsCommentsAndForeignSections) {
    WriteFile(Ini(), "; keep me\n[Other]\nkey=1\n[Video1]\nVideo=/old.avi\n; and me\n");
    MakeVideos({QStringLiteral("new.avi")});
    TFormLauncher& launcher = MakeForm();
    Highlight(launcher, QStringLiteral("new.avi"));
    Click(launcher.ButtonStore[0]);
    const QString text = QString::fromUtf8(ReadFile(Ini()));
    EXPECT_TRUE(text.contains(QStringLiteral("; keep me"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("; and me"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[Other]"))) << text.toStdString();
    EXPECT_LT(text.indexOf(QStringLiteral("[Other]")), text.indexOf(QStringLiteral("[Video1]")));
    EXPECT_FALSE(text.contains(QStringLiteral("/old.avi")));
    EXPECT_EQ(TIniFile(Ini()).ReadString("Video1", "Video", ""), VideosPath("new.avi"));
}

TEST_F(SlotsTest, ASettingsFileThatIsNoTextFileSaysWhyAtStartUpStoreAndPlay) {
    QByteArray garbage;
    for (int i = 0; i < 4096; ++i) {
        garbage.append(char((i * 7919) & 0xFF)); // a NUL on line 1
    }
    WriteFile(Ini(), garbage);
    MakeVideos({QStringLiteral("a.avi")});
    TFormLauncher& launcher = MakeForm();
    const QString reason = QStringLiteral("it holds a NUL character on line 1, so it is not a "
                                          "settings file");
    // Loading ends without a message, as always: the captions keep their design text, and
    // tell why.
    EXPECT_EQ(launcher.LabelVideo[0]->text(), QStringLiteral("None"));
    EXPECT_EQ(launcher.LabelVideo[9]->toolTip(), "Unable to read " + Ini() + ": " + reason);

    Highlight(launcher, QStringLiteral("a.avi"));
    DialogAnswerer answerer;
    answerer.AcceptMessageBox().AcceptMessageBox();
    Click(launcher.ButtonStore[0]);
    Click(launcher.ButtonPlayStored[0]);
    EXPECT_EQ(answerer.Texts(), QStringList({"Unable to write to " + Ini() + ": " + reason,
                                             "Unable to read " + Ini() + ": " + reason + "."}));
    EXPECT_EQ(answerer.Captions(), QStringList({"Information", "Reelvane"}));
    EXPECT_EQ(ReadFile(Ini()), garbage);
    EXPECT_TRUE(launcher.LastStoredPath.isEmpty());
}

// A slot play closes the video, arms the transport and zeroes the slider before it reads its
// slot: a settings file that cannot be read leaves the previous video closed behind its box.
TEST_F(SlotsTest, APlayOfASlotClosesThePreviousVideoBeforeItReadsTheSettingsFile) {
    QFile::copy(ClipPath(QStringLiteral("mjpeg.avi")), VideosPath(QStringLiteral("one.avi")));
    WriteFile(Ini(), "[Video1]\nVideo=" + VideosPath(QStringLiteral("one.avi")).toUtf8() + "\n");
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);
    Click(launcher.ButtonPlayStored[0]);
    ASSERT_TRUE(launcher.MediaPlayer1->IsOpen());
    ASSERT_TRUE(WaitFor([&] { return launcher.Slider1->Value() > 0; }));
    WriteFile(Ini(), QByteArray("[Video1]\0garbage", 16));
    DialogAnswerer answerer;
    bool openWhileTheBoxIsUp = true;
    answerer.Then([&](QWidget* box) {
        openWhileTheBoxIsUp = launcher.MediaPlayer1->IsOpen();
        static_cast<QDialog*>(box)->accept();
    });
    Click(launcher.ButtonPlayStored[0]);
    EXPECT_TRUE(answerer.Done());
    EXPECT_FALSE(openWhileTheBoxIsUp) << "the previous video was closed first";
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
    EXPECT_TRUE(launcher.ButtonStopVideo->isEnabled());
    EXPECT_TRUE(launcher.Slider1->isEnabled());
    EXPECT_EQ(launcher.Slider1->Value(), 0);
}

TEST_F(SlotsTest, StoreWithNothingHighlightedChangesNothing) {
    MakeVideos({QStringLiteral("a.avi")});
    TFormLauncher& launcher = MakeForm();
    DialogAnswerer answerer;
    answerer.AcceptMessageBox();
    Click(launcher.ButtonStore[0]);
    EXPECT_EQ(answerer.Texts(), QStringList(QStringLiteral("Select video first!")));
    EXPECT_EQ(answerer.Captions(), QStringList(QStringLiteral("Information")));
    EXPECT_TRUE(launcher.LastStoredPath.isEmpty());
    EXPECT_FALSE(QFile::exists(Ini()));
    EXPECT_EQ(launcher.LabelVideo[0]->text(), QStringLiteral("1: "));
}

// A store the settings file refuses says why, and the path it could not keep is not the last
// stored one.
TEST_F(SlotsTest, AStoreThatCannotBeWrittenSaysWhyAndChangesNothing) {
    struct Row {
        const char* what;
        QString video;
        mode_t iniMode;    // 0: no RVDECK.INI
        mode_t folderMode; // of the program folder
        QString reason;
    };
    const Row rows[] = {
        {"read-only file", "a.avi", 0444, 0755, ": it is read-only"},
        {"read-only folder", "a.avi", 0, 0555, ": its folder is read-only"},
        {"line break in the name", "two\nlines.avi", 0644, 0755,
         ": the value holds a line break, which a settings file cannot keep"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QFile::remove(Ini());
        if (row.iniMode != 0) {
            WriteFile(Ini(), "[Video1]\nVideo=/old.avi\n");
            ASSERT_EQ(chmod(Ini().toLocal8Bit().constData(), row.iniMode), 0);
        }
        MakeVideos({row.video});
        ASSERT_EQ(chmod(programDir.path().toLocal8Bit().constData(), row.folderMode), 0);
        TFormLauncher& launcher = MakeForm();
        Highlight(launcher, row.video);
        DialogAnswerer answerer;
        answerer.AcceptMessageBox();
        Click(launcher.ButtonStore[0]);
        chmod(programDir.path().toLocal8Bit().constData(), 0755);
        EXPECT_EQ(answerer.Texts(), QStringList("Unable to write to " + Ini() + row.reason));
        EXPECT_TRUE(launcher.LastStoredPath.isEmpty());
        if (row.iniMode != 0) {
            EXPECT_EQ(ReadFile(Ini()), QByteArray("[Video1]\nVideo=/old.avi\n"));
            EXPECT_EQ(launcher.LabelVideo[0]->text(), QStringLiteral("1: old.avi"));
            chmod(Ini().toLocal8Bit().constData(), 0644);
        } else {
            EXPECT_FALSE(QFile::exists(Ini()));
            EXPECT_FALSE(launcher.ButtonPlayStored[0]->isEnabled());
        }
        EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                  row.iniMode != 0 ? 1 : 0); // no temporary file left
        delete form.data();
    }
}

TEST_F(SlotsTest, StartUpRemovesTemporaryFilesThatAKilledStoreLeftBehind) {
    WriteFile(Ini(), "[Video1]\nVideo=/a.avi\n");
    WriteFile(Ini() + ".reelvane-Ab12Cd", "[Video1]\nVideo=/b");
    WriteFile(WindowsPath("WIN.INI.reelvane-x9Y8z7"), "[MCIAVI]\n");
    MakeForm(false);
    EXPECT_EQ(QDir(programDir.path()).entryList(QDir::Files), QStringList("RVDECK.INI"));
    EXPECT_EQ(QDir(windowsDir.path()).entryList(QDir::Files), QStringList("WIN.INI"));
}

// Whether the slot's caption is drawn greyed: its darkest pixel is the shadow grey, not black.
bool Greyed(TFormLauncher& launcher, int slot) {
    const QImage image = launcher.LabelVideo[slot - 1]->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            darkest = std::min(darkest, qGray(image.pixel(x, y)));
        }
    }
    EXPECT_TRUE(darkest < 40 || (darkest > 110 && darkest <= 128)) << darkest;
    return darkest > 110;
}

TEST_F(SlotsTest, SlotsWhoseFileIsGoneAreGreyedAtStartUpAndWhenTheWindowIsActivatedAgain) {
    MakeVideos({QStringLiteral("here.avi"), QStringLiteral("later.avi")});
    const QString here = VideosPath(QStringLiteral("here.avi"));
    const QString gone = VideosPath(QStringLiteral("gone.avi"));
    const QString later = VideosPath(QStringLiteral("later.avi"));
    WriteFile(Ini(), "[Video1]\nVideo=" + here.toUtf8() + "\n[Video2]\nVideo=" + gone.toUtf8() +
                         "\n[Video3]\nVideo=" + later.toUtf8() + "\n");
    QFile::remove(later);
    TFormLauncher& launcher = MakeForm();
    ASSERT_TRUE(WaitFor([&] { return Greyed(launcher, 2) && Greyed(launcher, 3); }));
    EXPECT_FALSE(Greyed(launcher, 1));
    EXPECT_EQ(launcher.LabelVideo[0]->toolTip(), here);
    EXPECT_EQ(launcher.LabelVideo[1]->toolTip(), "The file is missing: " + gone);
    EXPECT_EQ(launcher.LabelVideo[1]->text(), QStringLiteral("2: gone.avi"));
    EXPECT_TRUE(launcher.ButtonPlayStored[1]->isEnabled());

    // Files come and go while another window is active.
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    MakeVideos({QStringLiteral("later.avi")});
    QFile::remove(here);
    launcher.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&launcher));
    ASSERT_TRUE(WaitFor([&] { return Greyed(launcher, 1) && !Greyed(launcher, 3); }));
    EXPECT_TRUE(Greyed(launcher, 2));
    EXPECT_EQ(launcher.LabelVideo[2]->toolTip(), later);

    // A greyed slot still plays, and its play says why it cannot.
    DialogAnswerer answerer;
    answerer.AcceptMessageBox().AcceptMessageBox();
    Click(launcher.ButtonPlayStored[1]);
    EXPECT_TRUE(answerer.Done());
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
}

// A Latin-1 name from an old disk: its bytes are not UTF-8.
class SlotsLatin1Test : public SlotsTest {
protected:
    const QByteArray nameBytes = "caf\xE9.avi";
    const QString path = PathFromBytes(PathToBytes(videosDir.path()) + '/' + nameBytes);
    void MakeLatin1Clip() {
        EXPECT_TRUE(std::filesystem::copy_file(FsPath(ClipPath(QStringLiteral("mjpeg.avi"))),
                                               FsPath(path)));
    }
    // QTemporaryDir removes files through QDir, which cannot name this one.
    void TearDown() override {
        SlotsTest::TearDown();
        std::error_code error;
        std::filesystem::remove(FsPath(path), error);
    }
};

// RVDECK.INI as an earlier run left it, with the name's own bytes: the slot shows the name
// readably, finds the file there, and plays exactly that path.
TEST_F(SlotsLatin1Test, ASlotReadsTheNamesBytesAndShowsItReadably) {
    MakeLatin1Clip();
    WriteFile(Ini(), "[Video4]\nVideo=" + PathToBytes(path) + "\n[Video5]\nVideo=/gone.avi\n");
    TFormLauncher& launcher = MakeForm();
    EXPECT_EQ(launcher.LabelVideo[3]->text(), QStringLiteral("4: café.avi"));
    EXPECT_EQ(launcher.ReadSlotPath(4), path);
    EXPECT_TRUE(launcher.ButtonPlayStored[3]->isEnabled());
    // The check of the slots' files has answered once slot 5 is greyed.
    ASSERT_TRUE(WaitFor([&] { return Greyed(launcher, 5); }));
    EXPECT_FALSE(Greyed(launcher, 4));
    EXPECT_EQ(launcher.LabelVideo[3]->toolTip(), ReadableName(path));
}

// The whole way: listed in the browser, stored, and played from the slot after a restart.
TEST_F(SlotsLatin1Test, ANameThatIsNotUtf8IsStoredAsItsBytesAndPlaysAgainAfterARestart) {
    MakeLatin1Clip();
    {
        TFormLauncher& launcher = MakeForm();
        launcher.ButtonWindow->setChecked(true);
        Highlight(launcher, PathFromBytes(nameBytes));
        Click(launcher.ButtonStore[3]);
        EXPECT_EQ(ReadFile(Ini()), "[Video4]\nVideo=" + PathToBytes(path) + "\n");
        delete form.data();
    }
    TFormLauncher& launcher = MakeForm();
    EXPECT_EQ(launcher.LabelVideo[3]->text(), QStringLiteral("4: café.avi"));
    Click(launcher.ButtonPlayStored[3]);
    EXPECT_EQ(launcher.MediaPlayer1->FileName(), path);
    EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());
}

TEST_F(SlotsTest, StoredSlotsPlayTheirFileAndARemovedSectionPlaysTheLastStored) {
    QFile::copy(ClipPath(QStringLiteral("mjpeg.avi")), VideosPath(QStringLiteral("one.avi")));
    QFile::copy(ClipPath(QStringLiteral("h264.mov")), VideosPath(QStringLiteral("two.mov")));
    WriteFile(Ini(), "[Video5]\nVideo=" + VideosPath(QStringLiteral("one.avi")).toUtf8() + "\n");
    TFormLauncher& launcher = MakeForm();
    launcher.ButtonWindow->setChecked(true);

    Highlight(launcher, QStringLiteral("two.mov"));
    Click(launcher.ButtonStore[1]);
    Click(launcher.ButtonStore[3]); // the same file in a second slot
    for (int slot : {2, 4, 5}) {
        Click(launcher.ButtonPlayStored[slot - 1]);
        EXPECT_TRUE(launcher.MediaPlayer1->IsOpen()) << slot;
    }
    EXPECT_EQ(launcher.MediaPlayer1->FileName(), VideosPath(QStringLiteral("one.avi")));

    // Section Video5 removed by hand: slot 5 now plays what was stored last.
    WriteFile(Ini(), "[Video2]\nVideo=" + VideosPath(QStringLiteral("two.mov")).toUtf8() + "\n");
    Click(launcher.ButtonPlayStored[4]);
    EXPECT_EQ(launcher.MediaPlayer1->FileName(), VideosPath(QStringLiteral("two.mov")));
    EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());
}

// A copy in the bin folder of an install prefix (one whose share/applications holds the
// program's desktop entry) cannot write beside itself: its slots live with the user's settings,
// beside WIN.INI, and come back after a restart. Nothing is written beside the program.
TEST_F(SlotsTest, AnInstalledCopyKeepsItsSlotsInTheUsersSettingsFolder) {
    QTemporaryDir prefix;
    QDir().mkpath(prefix.filePath(QStringLiteral("bin")));
    QDir().mkpath(prefix.filePath(QStringLiteral("share/applications")));
    WriteFile(prefix.filePath(QStringLiteral("share/applications/reelvane.desktop")), "");
    const QString bin = prefix.filePath(QStringLiteral("bin/"));
    MakeVideos({QStringLiteral("holiday.avi")});
    const TLauncherPlaces places{bin, windowsDir.path() + '/', videosDir.path()};

    form = new TFormLauncher(places);
    form->show();
    EXPECT_EQ(form->SlotsDir, windowsDir.path() + '/');
    Highlight(*form, QStringLiteral("holiday.avi"));
    Click(form->ButtonStore[2]);
    EXPECT_EQ(
        TIniFile(WindowsPath(QStringLiteral("RVDECK.INI"))).ReadString("Video3", "Video", "-"),
        VideosPath(QStringLiteral("holiday.avi")));
    EXPECT_FALSE(QFileInfo::exists(bin + QStringLiteral("RVDECK.INI")));
    delete form.data();

    form = new TFormLauncher(places);
    EXPECT_EQ(form->LabelVideo[2]->text(), QStringLiteral("3: holiday.avi"));
    EXPECT_TRUE(form->ButtonPlayStored[2]->isEnabled());
}

} // namespace
} // namespace reelvane::test
