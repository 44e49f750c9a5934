#include "shell/Rvdeck.h"

#include "browser/DirectoryListBox.h"
#include "browser/DriveComboBox.h"
#include "browser/FileListBox.h"
#include "browser/FolderReader.h"
#include "browser/FolderScan.h"
#include "browser/Volumes.h"
#include "controls/Slider.h"
#include "platform/Fonts.h"
#include "platform/MediaPlayer.h"
#include "platform/MessageBoxes.h"
#include "platform/Panel.h"
#include "platform/SettingsPlaces.h"
#include "playback/PictureCaption.h"
#include "playback/SliderPreview.h"
#include "playback/SliderReadout.h"
#include "shell/FrameGlyphs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>

namespace reelvane {

QWidget* DialogParent(QWidget* widget) {
    return widget ? widget->window() : nullptr;
}

TFormLauncher::TFormLauncher(const TLauncherPlaces& places, QWidget* parent)
    : QMainWindow(parent), places_(places) {
    // The start folder is read on a pool thread while the window is built; the browser's lists
    // take its names from there.
    ReadFolderAhead(places_.startDirectory.value_or(CurrentDirectoryPath()),
                    QLatin1String(TFileListBox::kDefaultMask));
    setObjectName(QStringLiteral("FormLauncher"));
    setWindowTitle(QStringLiteral("Corvath Reelvane"));
    setFont(DesignFont(QStringLiteral("System"), 14));
    setWindowIcon(ApplicationIcon());
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("Client"));
    setCentralWidget(Client);
    BuildMenu();
    BuildStoredVideos();
    BuildSlotGrid();
    BuildTransport();
    BuildPictureArea();
    BuildBrowser();

    MediaPlayer1 = new TMediaPlayer(this);
    MediaPlayer1->setObjectName(QStringLiteral("MediaPlayer1"));
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(75);
    resize(640, 480);
    setAcceptDrops(true); // a video dropped from a file manager plays (OpenFromOutside.cpp)
    ConnectHandlers();
    BuildShortcuts();
    AttachPositionReadout(*this);
    AttachSliderPreview(*this);
    PictureCaption = new TPictureCaption(PanelBottom);
    qApp->installEventFilter(this);
    FormCreate();
}

TFormLauncher::~TFormLauncher() {
    qApp->removeEventFilter(this);
    // A window that was never shown leaves its read-ahead unused.
    DropFolderReadAhead();
    DropVolumesReadAhead();
}

void TFormLauncher::Start() {
    if (QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(width() / 2, height() / 2));
    }
    showMaximized();
    // The file list filled at its first show; later fills read the folder (and the drive list
    // the volumes) as they are then.
    DropFolderReadAhead();
    DropVolumesReadAhead();
}

void TFormLauncher::FormCreate() {
    ProgramDir = WithTrailingSlash(places_.programDir.value_or(reelvane::ProgramDir()));
    if (places_.windowsDir) {
        WindowsDir = WithTrailingSlash(*places_.windowsDir);
    } else if (std::optional<QString> dir = GetWindowsDir(places_.allocateBuffer)) {
        WindowsDir = *dir;
    } else {
        ShowWarning(this, QStringLiteral("Not enough memory in the heap\nClosing the application"));
        StartupComplete = false;
        return;
    }
    SlotsDir = SlotsFileDir(ProgramDir, WindowsDir);
    if (SlotsDir != ProgramDir) {
        AdoptEarlierSlotsFile(ProgramDir, SlotsDir);
    }
    MediaPlayer1->SetDeviceType(TMediaPlayer::dtAutoSelect);
    DisplayModeStartup();
    LoadSlotCaptions();
    DirectoryListBox1->SetDirectory(places_.startDirectory.value_or(CurrentDirectoryPath()));
}

void TFormLauncher::ButtonQuitClick() {
    try {
        MediaPlayer1->Close();
    } catch (const std::exception&) {
        // Quitting goes on whatever the device says.
    }
    deleteLater();
    close();
}

void TFormLauncher::Exit1Click() {
    // The device closes when the media component is destroyed with the window.
    deleteLater();
    close();
}

} // namespace reelvane
