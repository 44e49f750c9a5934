#pragma once
// TFormLauncher: the main window. It owns every control, the media device and the timer; all
// behaviour lives in its event handlers, which are defined in the files of their subsystem
// (slots/, playback/, capture/, browser/) and connected through the error guard.
#include "platform/SettingsPlaces.h"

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
#include <memory>
#include <optional>

class QFileDialog;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMenu;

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
    QString WindowsDir;
    QString LastStoredPath;
    // False when start-up could not go on (the heap warning); the program then ends.
    bool StartupComplete = true;

    // Controls, by their design names.
    QWidget* Client = nullptr; // the client area under the menu bar
    TPanel* Panel2 = nullptr;
    QLabel* Label12 = nullptr;
    std::array<QLabel*, kSlotCount> LabelVideo{};
    TPanel* Panel7 = nullptr;
    QPushButton* ButtonQuit = nullptr;
    TPanel* Panel4 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QLabel*, kSlotCount> NumberLabel{};
    std::array<QPushButton*, kSlotCount> ButtonStore{};
    std::array<QPushButton*, kSlotCount> ButtonPlayStored{};
    QPushButton* ButtonPlay1 = nullptr; // the default button
    TPanel* Panel5 = nullptr;
    TPanel* Panel1 = nullptr;
    QRadioButton* ButtonFullScreen = nullptr;
    QRadioButton* ButtonWindow = nullptr;
    TPanel* Panel3 = nullptr;
    TSlider* Slider1 = nullptr;
    QPushButton* ButtonStopVideo = nullptr;
    QPushButton* ButtonPlay = nullptr;
    QPushButton* ButtonRewind = nullptr;
    QToolButton* SpeedButtonFrameBack = nullptr;
    QToolButton* SpeedButtonFrameForward = nullptr;
    QLabel* Label14 = nullptr;
    QCheckBox* CheckBoxReverse = nullptr;
    QPushButton* BitBtnSaveAsBMP = nullptr;
    TPanel* PanelBottom = nullptr;
    TPanel* PanelVideo = nullptr;
    TPanel* Panel8 = nullptr;
    TPanel* PanelDriveSelect = nullptr;
    TRzLabel* RzLabel1 = nullptr;
    TDriveComboBox* DriveComboBox1 = nullptr;
    TDirectoryListBox* DirectoryListBox1 = nullptr;
    TFileListBox* ListBoxVideos = nullptr;
    QPushButton* ButtonPlaySelected = nullptr;
    QPushButton* Button14 = nullptr;
    QPushButton* ButtonPlayNext = nullptr;

    // Menu.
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

    // Start-up and ending.
    void FormCreate();
    void ButtonQuitClick();
    void Exit1Click();

    // Help menu.
    void Instructions1Click();
    void ErrorMessages1Click();
    void About1Click();

    // Stored slots.
    QString ReadSlotPath(int slot);
    void UpdatePlayButtons();
    void LoadSlotCaptions();
    void StoreSelectedVideo(int slot);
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

    // Opening and presenting.
    void ArmTransport();
    void AttachPicture();
    void OpenAndPresentStored(const QString& path); // variant S, from a slot
    void OpenAndPresentSelected();                  // variant B, from the browser

    // Transport and tracking.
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

    // Display mode.
    void ButtonFullScreenClick();
    void ButtonWindowClick();
    void DisplayModeStartup();
    QString WinIniFileName() const;

    // Capture.
    void BitBtnSaveAsBMPClick();
    QFileDialog* SaveDialog();
    QString SaveDialog1FileName; // offered again by the next save in this run

    // Browser.
    QString SelectedVideoPath() const;
    void ListBoxVideosChange();
    void ButtonPlaySelectedClick();
    void ListBoxVideosDblClick();
    void ButtonPlayNextClick();
    void Button14Click();

    // A video handed over from outside (named on the command line, or dropped on the window):
    // the browser goes to its folder, highlights it and plays it as "Play Selected" does. A
    // folder is only browsed to; a file the browser does not list is not played.
    void OpenFromOutside(const QString& path);

    // Keyboard.
    void PauseKeyPress();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenu();
    void BuildStoredVideos();
    void BuildSlotGrid();
    void BuildTransport();
    void BuildPictureArea();
    void BuildBrowser();
    void ConnectHandlers();
    void BuildShortcuts();
    void ReportOpenFailure(const std::exception& error);
    void ShowSlot(int slot, const QString& path);
    void ShowSlotPresence(const QStringList& paths, const QList<bool>& present);

    TLauncherPlaces places_;
};

// The main window's position slider settings: place in Panel3, track and thumb, range 0 to
// 500, black background, disabled until a video opens.
void ConfigureSlider1(TSlider& slider);

// The window that a handler runs in, for message boxes.
QWidget* DialogParent(QWidget* widget);

} // namespace reelvane
