// Full screen or window: WIN.INI read at start-up, written back, and written on every change.
#include "playback/DisplayMode.h"
#include "platform/MediaPlayer.h"
#include "platform/Panel.h"
#include "platform/ProfileFile.h"
#include "support/LauncherFixture.h"

#include <QFile>
#include <sys/stat.h>

namespace reelvane::test {
namespace {

class DisplayModeTest : public LauncherTest {
protected:
    QString WinIni() const { return WindowsPath(QStringLiteral("WIN.INI")); }
    // Opens the file afresh on each call, so it gives what was written and not what the buttons
    // show. A missing key gives the default, which tells it from an empty value.
    QString Stored() const {
        return TIniFile(WinIni()).ReadString("MCIAVI", "DefaultVideo", "<none>");
    }
};

TEST_F(DisplayModeTest, StartUpSelectsFromWinIniAndWritesTheValueBack) {
    struct Row {
        const char* file; // nullptr: no WIN.INI at all
        bool window;
        // The DefaultVideo value the file must hold once start-up is over.
        const char* written;
    };
    // Section and key names match in any case, but the value must be exactly "Window": [mciavi]
    // with defaultvideo=Window selects it, while "window", "WINDOW", an empty value or none at all
    // give full screen and are replaced by its text.
    const Row rows[] = {
        {nullptr, false, "240 Line Fullscreen"},
        {"[Desktop]\nWallpaper=none\n", false, "240 Line Fullscreen"},
        {"[MCIAVI]\nDefaultVideo=window\n", false, "240 Line Fullscreen"},
        {"[mciavi]\ndefaultvideo=Window\n", true, "Window"},
        {"[MCIAVI]\nDefaultVideo=WINDOW\n", false, "240 Line Fullscreen"},
        {"[MCIAVI]\nDefaultVideo=\n", false, "240 Line Fullscreen"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file ? row.file : "(no file)");
        // Start-up writes the file, so a row without one would otherwise find what an earlier
        // start-up left.
        QFile::remove(WinIni());
        if (row.file) {
            WriteFile(WinIni(), row.file);
        }
        TFormLauncher& launcher = MakeForm(false);
        EXPECT_EQ(launcher.ButtonWindow->isChecked(), row.window);
        EXPECT_EQ(launcher.ButtonFullScreen->isChecked(), !row.window);
        EXPECT_EQ(Stored(), QString::fromLatin1(row.written));
        // Each row needs a start-up of its own, so this window goes before the next is made.
        delete form.data();
    }
    // Other sections of the file survive.
    WriteFile(WinIni(), "[Desktop]\nWallpaper=none\n");
    // This file has no MCIAVI section, so start-up has to add one beside [Desktop].
    MakeForm(false);
    EXPECT_EQ(TIniFile(WinIni()).ReadString("Desktop", "Wallpaper", ""), QStringLiteral("none"));
}

// Blanks after "Window" are not part of the value the reader sees; writing it back leaves
// exactly "Window" in the file.
TEST_F(DisplayModeTest, WindowWithTrailingBlanksIsWrittenBackAsExactlyWindow) {
    WriteFile(WinIni(), "[MCIAVI]\nDefaultVideo=Window \t \n[Other]\nk=v \n");
    TFormLauncher& launcher = MakeForm(false);
    EXPECT_TRUE(launcher.ButtonWindow->isChecked());
    // Only the DefaultVideo line changes: the blank after "k=v" in the next section is still
    // there.
    EXPECT_EQ(ReadFile(WinIni()), QByteArray("[MCIAVI]\nDefaultVideo=Window\n[Other]\nk=v \n"));
}

TEST_F(DisplayModeTest, ChangingTheModeWritesItAndReselectingWritesNothing) {
    TFormLauncher& launcher = MakeForm();
    Click(launcher.ButtonWindow);
    EXPECT_TRUE(launcher.ButtonWindow->isChecked());
    EXPECT_EQ(Stored(), QStringLiteral("Window"));

    // With the file gone, any write would create it again, so its absence after the click proves
    // that none was made.
    QFile::remove(WinIni());
    Click(launcher.ButtonWindow); // already selected: nothing runs
    EXPECT_FALSE(QFile::exists(WinIni()));

    // The file is still missing here, so this change also has to create it.
    Click(launcher.ButtonFullScreen);
    EXPECT_TRUE(launcher.ButtonFullScreen->isChecked());
    EXPECT_EQ(Stored(), QStringLiteral("240 Line Fullscreen"));
}

TEST_F(DisplayModeTest, AWinIniThatCannotBeWrittenSaysSoAndTheButtonsKeepTheNewChoice) {
    WriteFile(WinIni(), "[MCIAVI]\nDefaultVideo=Window\n");
    // Readable but not writable: start-up can still select "Window" from the file, and only
    // writing it back fails.
    ASSERT_EQ(chmod(WinIni().toLocal8Bit().constData(), 0444), 0);
    // The box comes up while the form is being made, so its answerer must exist before MakeForm.
    DialogAnswerer startup;
    startup.AcceptMessageBox();
    TFormLauncher& launcher = MakeForm();
    EXPECT_EQ(startup.Texts(), QStringList(QStringLiteral("Unable to access WIN.INI file.")));
    // With the cause under it.
    const QString why = "Reason: Unable to write to " + WinIni() + ": it is read-only";
    EXPECT_EQ(startup.Details(), QStringList(why));
    EXPECT_TRUE(launcher.ButtonWindow->isChecked());

    // A second answerer, so that its texts hold just the box raised by the click.
    DialogAnswerer change;
    change.AcceptMessageBox();
    Click(launcher.ButtonFullScreen);
    EXPECT_EQ(change.Texts(), QStringList(QStringLiteral("Unable to access WIN.INI file.")));
    EXPECT_EQ(change.Details(), QStringList(why));
    EXPECT_TRUE(launcher.ButtonFullScreen->isChecked());
    EXPECT_FALSE(launcher.ButtonWindow->isChecked());
    // The failed write left the old value, so file and buttons now differ: "Window" on disk, full
    // screen on the form.
    EXPECT_EQ(Stored(), QStringLiteral("Window"));
    chmod(WinIni().toLocal8Bit().constData(), 0644);
}

TEST_F(DisplayModeTest, FullScreenClosesAVideoPlayingInThePanelWindowLeavesItPlaying) {
    TFormLauncher& launcher = MakeForm();
    Click(launcher.ButtonWindow);
    launcher.OpenAndPresentStored(ClipPath(QStringLiteral("h264.mov")));
    ASSERT_TRUE(launcher.MediaPlayer1->IsOpen());
    // A position above 0 shows that the video is really moving before the mode is touched.
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() > 0; }));

    Click(launcher.ButtonWindow); // already selected
    EXPECT_TRUE(launcher.MediaPlayer1->IsOpen());

    Click(launcher.ButtonFullScreen);
    EXPECT_FALSE(launcher.MediaPlayer1->IsOpen());
    EXPECT_EQ(launcher.MediaPlayer1->Display(), nullptr);
    // The timer runs on although the player is closed and has lost its display.
    EXPECT_TRUE(launcher.Timer1->isActive());
    // The panel no longer shows the picture: its inside is the plain panel colour.
    const QImage panel = launcher.PanelVideo->grab().toImage();
    EXPECT_EQ(panel.pixelColor(panel.width() / 2, panel.height() / 2), QColor(192, 192, 192));
}

TEST(GetWindowsDir, IsTheUsersSettingsFolderAndFailsWithoutItsBuffer) {
    QTemporaryDir config;
    // The variable belongs to the whole process, so its value is kept and put back at the end. The
    // checks are EXPECTs, which carry on after a failure, so that last line is still reached.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    EXPECT_EQ(GetWindowsDir(), config.path() + QStringLiteral("/reelvane/"));
    // The temporary folder began empty, so the call itself must have made this subfolder.
    EXPECT_TRUE(QFileInfo(config.path() + QStringLiteral("/reelvane")).isDir());
    // The allocator returns null. The folder already exists by now, yet the result is nullopt and
    // not its path.
    EXPECT_EQ(GetWindowsDir([](std::size_t) { return std::unique_ptr<char[]>(); }), std::nullopt);
    qputenv("XDG_CONFIG_HOME", saved);
}

TEST(StartUp, WithoutTheWorkingBufferWarnsAndGoesNoFurther) {
    QTemporaryDir config, program;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    TLauncherPlaces places;
    places.programDir = program.path();
    places.allocateBuffer = [](std::size_t) { return std::unique_ptr<char[]>(); };
    DialogAnswerer answerer;
    answerer.AcceptMessageBox();
    // Start-up runs inside this constructor, message box included, so the places, the variable and
    // the answerer must all be ready before it. The variable can be put back straight after.
    TFormLauncher launcher(places);
    qputenv("XDG_CONFIG_HOME", saved);
    EXPECT_EQ(answerer.Captions(), QStringList(QStringLiteral("Warning")));
    EXPECT_EQ(answerer.Texts(), QStringList(QStringLiteral(
                                    "Not enough memory in the heap\nClosing the application")));
    EXPECT_FALSE(launcher.StartupComplete);
    // Start-up stopped there: no display mode chosen, no slots read.
    EXPECT_FALSE(launcher.ButtonFullScreen->isChecked() || launcher.ButtonWindow->isChecked());
    EXPECT_EQ(launcher.LabelVideo[0]->text(), QStringLiteral("None"));
}

} // namespace
} // namespace reelvane::test
