#pragma once
// TFormLauncher: the main window, and the map of the program. It owns every control, the media
// device and the timer; all behaviour lives in its event handlers. Each group of handlers below
// names the file that defines it; every handler is connected in shell/RvdeckEvents.cpp through
// the error guard, and the controls are made and placed in shell/RvdeckLayout.cpp.
//
// Floors, each including only those below it: the handler files (shell/, slots/, playback/,
// capture/, browser/BrowserHandlers.cpp) -> this header -> the widgets (controls/, browser/)
// -> platform/ (the stand-ins for the system, the profile files and the media device).
#include "platform/SettingsPlaces.h"
#include "playback/SoundLevel.h"
#include "playback/WatchKeys.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QToolButton>
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QFileDialog;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QKeyEvent;
class QMenu;
class QWheelEvent;

namespace reelvane {

class TPanel;
class TRzLabel;
class TSlider;
class TMediaPlayer;
class TDriveComboBox;
class TDirectoryListBox;
class TFileListBox;
class TFormInstructions;
class TFormError;
class TFormAbout;
class TFileCheck;
class TPictureCaption;

// Where the window keeps its files and where the browser starts. The program takes the real
// places; tests give temporary folders so they never touch the user's files.
struct TLauncherPlaces {
    std::optional<QString> programDir;     // default: the executable's directory
    std::optional<QString> windowsDir;     // default: the user's settings directory
    std::optional<QString> startDirectory; // default: the process's current directory
    // Supplies the working buffer of GetWindowsDir; tests give one that fails.
    BufferAllocator allocateBuffer = &AllocateFromHeap;
};

inline constexpr int kSlotCount = 10;

class TFormLauncher : public QMainWindow {
    Q_OBJECT
public:
    explicit TFormLauncher(const TLauncherPlaces& places = {}, QWidget* parent = nullptr);
    ~TFormLauncher() override;

    // Shows the window maximised (at its design size, centred, when restored).
    void Start();

    // Program-wide state.
    QString ProgramDir;
    // Where RVDECK.INI lives: ProgramDir for a portable copy, the user's settings folder for an
    // installed one (SlotsFileDir). Decided once at start-up.
    QString SlotsDir;
    QString WindowsDir;
    QString LastStoredPath;
    // False when start-up could not go on (the heap warning); the program then ends.
    bool StartupComplete = true;

    // Controls, by their design names, in the order they stand on the window: left column,
    // top middle, transport, picture, browser on the right.
    QWidget* Client = nullptr;                          // the client area under the menu bar
    TPanel* Panel2 = nullptr;                           // left column: the stored videos
    QLabel* Label12 = nullptr;                          // "Stored Videos"
    std::array<QLabel*, kSlotCount> LabelVideo{};       // each slot's file name, "None" when empty
    TPanel* Panel7 = nullptr;                           // frame around Quit
    QPushButton* ButtonQuit = nullptr;                  // "&Quit"
    TPanel* Panel4 = nullptr;                           // the slot buttons' grid, top middle
    QLabel* Label1 = nullptr;                           // "Store selected video"
    QLabel* Label2 = nullptr;                           // "Play stored video"
    std::array<QLabel*, kSlotCount> NumberLabel{};      // "1" to "10" over the columns
    std::array<QPushButton*, kSlotCount> ButtonStore{}; // ButtonStore1..10, no caption
    std::array<QPushButton*, kSlotCount> ButtonPlayStored{}; // ButtonPlay1..10, no caption
    QPushButton* ButtonPlay1 = nullptr;                      // slot 1's play: the default button
    TPanel* Panel5 = nullptr;                 // transport: display mode, slider, buttons, Save BMP
    TPanel* Panel1 = nullptr;                 // frame around the two display-mode radio buttons
    QRadioButton* ButtonFullScreen = nullptr; // " &Full Screen"
    QRadioButton* ButtonWindow = nullptr;     // " &Window"
    TPanel* Panel3 = nullptr;                 // frame around the slider
    TSlider* Slider1 = nullptr;               // position slider, 0 to 500
    QPushButton* ButtonStopVideo = nullptr;   // "&Stop"
    QPushButton* ButtonPlay = nullptr;        // "&Play"
    QPushButton* ButtonRewind = nullptr;      // "&Rew"
    QToolButton* SpeedButtonFrameBack = nullptr;    // one frame back (glyph)
    QToolButton* SpeedButtonFrameForward = nullptr; // one frame forward (glyph)
    QLabel* Label14 = nullptr;                      // "Frame", under the two frame buttons
    QCheckBox* CheckBoxReverse = nullptr;           // "Reverse"
    QPushButton* BitBtnSaveAsBMP = nullptr;         // "Save BMP"
    TPanel* PanelBottom = nullptr;                  // the picture area
    TPanel* PanelVideo = nullptr;                   // the frame the driver draws the picture in
    TPanel* Panel8 = nullptr;                 // caption bar "Corvath Reelvane" under the picture
    TPanel* PanelDriveSelect = nullptr;       // right column: the browser
    TRzLabel* RzLabel1 = nullptr;             // "Select Video:"
    TDriveComboBox* DriveComboBox1 = nullptr; // volumes
    TDirectoryListBox* DirectoryListBox1 = nullptr; // folders
    TFileListBox* ListBoxVideos = nullptr;          // AVI and MOV files of the folder
    QPushButton* ButtonPlaySelected = nullptr;      // "Play Se&lected"
    QPushButton* Button14 = nullptr;                // "Play Pre&vious"
    QPushButton* ButtonPlayNext = nullptr;          // "Play &Next"

    // Menu: "&File" with "E&xit"; "&Help" with the three dialogs.
    QMenu* MenuFile = nullptr;
    QAction* Exit1 = nullptr;
    QMenu* MenuHelp = nullptr;
    QAction* Instructions1 = nullptr;
    QAction* ErrorMessages1 = nullptr;
    QAction* About1 = nullptr;

    // Non-visual components.
    TMediaPlayer* MediaPlayer1 = nullptr;
    QTimer* Timer1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr; // made by SaveDialog() when first used

    // Dialog instances while open.
    QPointer<TFormInstructions> FormInstructions;
    QPointer<TFormError> FormError;
    QPointer<TFormAbout> FormAbout;

    // Start-up and ending: shell/Rvdeck.cpp.
    void FormCreate();
    void ButtonQuitClick();
    void Exit1Click();

    // Help menu: shell/HelpMenu.cpp.
    void Instructions1Click();
    void ErrorMessages1Click();
    void About1Click();

    // Stored slots: slots/SlotHandlers.cpp.
    QString ReadSlotPath(int slot);
    void UpdatePlayButtons();
    void LoadSlotCaptions();
    void StoreSelectedVideo(int slot);
    // One store; StoreSelectedVideo runs them one at a time. A store's write runs off the
    // window's thread while the window waits for it; a store asked for meanwhile (by an
    // accessibility action, say: the user's own input is held back) waits in StoresWaiting and
    // runs right after it, so no two writes of the file overlap and none is lost.
    void StoreOneSlot(int slot);
    bool StoreRunning = false;
    std::vector<int> StoresWaiting;
    void PlayStoredVideo(int slot);
    QString SettingsFileName() const;
    // The file each slot's caption shows, and the off-thread check that greys the captions of
    // files that are gone: run at start-up and whenever the window is activated again.
    std::array<QString, kSlotCount> SlotPaths;
    TFileCheck* SlotFileCheck = nullptr;
    void MarkMissingSlots();
    void ButtonStore1Click();
    void ButtonStore2Click();
    void ButtonStore3Click();
    void ButtonStore4Click();
    void ButtonStore5Click();
    void ButtonStore6Click();
    void ButtonStore7Click();
    void ButtonStore8Click();
    void ButtonStore9Click();
    void ButtonStore10Click();
    void ButtonPlay1Click();
    void ButtonPlay2Click();
    void ButtonPlay3Click();
    void ButtonPlay4Click();
    void ButtonPlay5Click();
    void ButtonPlay6Click();
    void ButtonPlay7Click();
    void ButtonPlay8Click();
    void ButtonPlay9Click();
    void ButtonPlay10Click();

    // Opening and presenting: playback/OpenAndPresent.cpp.
    void ArmTransport();
    void AttachPicture();
    void OpenAndPresentStored(const QString& path); // variant S, from a slot
    // Variant S with the path read only once the previous video is closed, the transport
    // armed and the slider zeroed: `readPath` may throw (an unreadable settings file), and
    // what it throws goes to the caller with those steps done.
    void OpenAndPresentStoredFrom(const std::function<QString()>& readPath);
    void OpenAndPresentSelected(); // variant B, from the browser
    // Variant B for a file handed over from outside that the browser does not list (an .mp4,
    // a .mkv): the browser stands on its folder with nothing highlighted.
    void OpenAndPresentUnlisted(const QString& path);

    // Transport and tracking: playback/TransportHandlers.cpp. The slider's position tooltip is
    // attached at start-up by AttachPositionReadout (playback/SliderReadout.cpp), its preview
    // picture of the frame under the pointer by AttachSliderPreview (playback/SliderPreview.cpp).
    void ButtonStopVideoClick();
    void ButtonPlayClick();
    void ButtonRewindClick();
    void SpeedButtonFrameForwardClick();
    void SpeedButtonFrameBackClick();
    void RefreshFrame();
    void Timer1Timer();
    void MediaPlayer1Notify();
    void Slider1ValueChange();
    void Slider1MouseDown();
    void Slider1MouseUp();
    void Slider1EndDrag();
    void CheckBoxReverseClick();

    // Display mode: playback/DisplayMode.cpp.
    void ButtonFullScreenClick();
    void ButtonWindowClick();
    void DisplayModeStartup();
    QString WinIniFileName() const;

    // Capture: capture/CaptureHandler.cpp.
    void BitBtnSaveAsBMPClick();
    QFileDialog* SaveDialog();
    QString SaveDialog1FileName; // offered again by the next save in this run

    // Browser: browser/BrowserHandlers.cpp.
    QString SelectedVideoPath() const;
    void ListBoxVideosChange();
    void ButtonPlaySelectedClick();
    void ListBoxVideosDblClick();
    void ButtonPlayNextClick();
    void Button14Click();

    // Opening from outside: shell/OpenFromOutside.cpp (with the drag and drop events below).
    // A video handed over from outside (named on the command line, or dropped on the window):
    // the browser goes to its folder, highlights it once the folder's names are in, and plays
    // it as "Play Selected" does. A folder is only browsed to. A file the browser does not
    // list is opened all the same, with nothing highlighted (OpenAndPresentUnlisted); a pipe,
    // a device or a link to nothing is refused as a failed open, and so is one the engine
    // cannot play.
    void OpenFromOutside(const QString& path);

    // Once the browser's list holds its folder's names, the file at `path` is highlighted and
    // played; when the list lacks it and `mayReadAgain`, the folder is read again first, and
    // then it is opened unlisted.
    void PlayListedFromOutside(const QString& path, bool mayReadAgain);

    // Keyboard: shell/RvdeckKeys.cpp (with eventFilter and BuildShortcuts).
    void PauseKeyPress();
    // The keys of watching, taken before the focused control of this window (or the driver's
    // full-screen window) sees them: shell/WatchingKeys.cpp. True when the key was one.
    bool WatchingKeyPress(QObject* watched, const QKeyEvent& key);
    void RunWatchCommand(WatchCommand command);

    // Sound level and mute, by key or by the wheel over the picture: playback/SoundHandlers.cpp.
    // The level holds for every file of the run and is stored nowhere; each change is shown
    // for a moment over the picture in PictureCaption.
    SoundLevel Sound;
    TPictureCaption* PictureCaption = nullptr;
    void SoundLevelUp();
    void SoundLevelDown();
    void SoundMuteToggle();
    bool PictureWheel(QObject* watched, const QWheelEvent& wheel);
    int WheelAngleHeld = 0; // wheel movement short of a whole step, kept for the next one

    // Seeking by key onto an exact frame: playback/KeySeeking.cpp. A playing video plays on
    // from there; a standing one stands there, with the slider showing it at once.
    void SeekByKey(int seconds);
    void SeekToFirstFrame();
    void SeekToLastFrame();
    // Set while the slider is moved to where a key seek took the device, so that its value
    // change does not seek the device again (to a multiple of five units).
    bool SliderFollowsKeySeek = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The controls and their places: shell/RvdeckLayout.cpp.
    void BuildMenu();
    void BuildStoredVideos();
    void BuildSlotGrid();
    void BuildTransport();
    void BuildPictureArea();
    void BuildBrowser();
    void ConnectHandlers();                                           // shell/RvdeckEvents.cpp
    void BuildShortcuts();                                            // shell/RvdeckKeys.cpp
    void ReportOpenFailure(const std::exception& error);              // playback/OpenAndPresent.cpp
    void OpenAndPresentBrowsed(const std::function<QString()>& path); // the same
    void ShowSlot(int slot, const QString& path);                     // slots/SlotHandlers.cpp
    void ShowSlotPresence(const QStringList& paths, const QList<bool>& present);
    void KeySeekTo(std::int32_t position); // playback/KeySeeking.cpp
    void ShowSoundLevel();                 // playback/SoundHandlers.cpp

    TLauncherPlaces places_;
};

// The main window's position slider settings: place in Panel3, track and thumb, range 0 to
// 500, black background, disabled until a video opens (shell/RvdeckLayout.cpp).
void ConfigureSlider1(TSlider& slider);

// The window that a handler runs in, for message boxes (shell/Rvdeck.cpp).
QWidget* DialogParent(QWidget* widget);

} // namespace reelvane
