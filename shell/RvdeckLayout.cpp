// The main window's controls at their design places. Every place is (left, top) and
// width x height in pixels of the parent's client area.
#include "browser/DirectoryListBox.h"
#include "browser/DriveComboBox.h"
#include "browser/FileListBox.h"
#include "controls/Slider.h"
#include "platform/Fonts.h"
#include "platform/Label3D.h"
#include "platform/Panel.h"
#include "shell/FrameGlyphs.h"
#include "shell/Rvdeck.h"
#include "slots/SlotRules.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMenuBar>

namespace reelvane {

namespace {

// Creates a child widget of any type that can be built from a parent pointer alone. The parent
// owns the result through Qt, so callers keep plain pointers and never delete them. The object
// name is copied, so a temporary buffer will do for it.
template <typename T>
T* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* widget = new T(parent);
    widget->setObjectName(QString::fromLatin1(name));
    PlaceChild(widget, left, top, width, height);
    return widget;
}

TPanel* MakePanel(QWidget* parent, const char* name, QRect place, TPanelStyle style) {
    auto* panel = Make<TPanel>(parent, name, place.x(), place.y(), place.width(), place.height());
    panel->SetStyle(style);
    return panel;
}

// Text starts at the top left; a caller that wants it centred sets the alignment again afterwards,
// as BuildTransport does for Label14.
QLabel* MakeLabel(QWidget* parent, const char* name, QRect place, const QString& caption,
                  const QFont& font) {
    auto* label = Make<QLabel>(parent, name, place.x(), place.y(), place.width(), place.height());
    label->setText(caption);
    label->setFont(font);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, QRect place, const QString& caption) {
    auto* button =
        Make<QPushButton>(parent, name, place.x(), place.y(), place.width(), place.height());
    button->setText(caption);
    // Keeps a button from acting as the default just because it has the focus; BuildSlotGrid marks
    // ButtonPlay1 as the default.
    button->setAutoDefault(false);
    return button;
}

// The control table in tests/shell/MainWindowTest.cpp states this layout a second time, apart
// from this file on purpose: a change to either one is caught by the other.
constexpr TPanelStyle kLoweredSingle{TBevel::Lowered, TBevel::Raised, 1, 1, true};

// Tops of the stored-video labels inside Panel2, indexed by slot number minus one. The steps vary
// between 19 and 21 pixels, so a fixed step would not reproduce them. Labels are 16 high: the
// first covers 25 to 41 and the second starts at 45.
constexpr std::array<int, kSlotCount> kSlotLabelTops{25, 45, 65, 86, 106, 126, 146, 167, 187, 206};
// Left edges of the slot numbers inside Panel4. Slots 1 to 9 sit 2 or 3 pixels right of their
// button's edge (148 against 145), while the wider "10" starts 1 pixel left of it (328 against
// 329).
constexpr std::array<int, kSlotCount> kNumberLefts{148, 169, 189, 210, 231,
                                                   251, 271, 292, 313, 328};
// Shared by the store row and the play row, which keeps the two buttons of a slot in one column.
constexpr std::array<int, kSlotCount> kSlotButtonLefts{145, 166, 186, 207, 228,
                                                       248, 269, 289, 310, 329};

} // namespace

// Gives a bare slider its place, looks and range; the name and accessible name are left to the
// caller. It has external linkage, so code outside this file can set up an identical slider.
void ConfigureSlider1(TSlider& slider) {
    // Applied as stored settings: nothing is drawn and no event is raised meanwhile.
    slider.BeginLoading();
    PlaceChild(&slider, 4, 4, 181, 13);
    slider.SetTrackWidth(10);
    slider.SetTrackColor(clWhite);
    slider.SetThumbHeight(11);
    slider.SetThumbColor(clNavy);
    slider.SetOrientation(slHoriz);
    // The range comes before the value, so that 0 is set against the final limits of 0 to 500.
    slider.SetMinimum(0);
    slider.SetMaximum(500);
    slider.SetValue(0);
    slider.SetCtl3D(true);
    slider.SetColor(clBlack);
    // The slider starts disabled, like the Stop, Play, Rew and Save BMP buttons, and nothing in
    // this file enables them.
    slider.setEnabled(false);
    // Closes the BeginLoading above; a return added between the two would leave the slider in its
    // loading state.
    slider.EndLoading();
}

void TFormLauncher::BuildMenu() {
    // The classic menu is the window's own, never the desktop's global menu, which would also
    // ask the session bus for it on this thread and wait for its answer.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
    // The first call to menuBar() creates the bar, which looks at the attribute while being built,
    // so the attribute has to be set before this line. It applies to the whole application, not
    // just this window.
    MenuFile = menuBar()->addMenu(QStringLiteral("&File"));
    Exit1 = MenuFile->addAction(QStringLiteral("E&xit"));
    Exit1->setObjectName(QStringLiteral("Exit1"));
    MenuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    Instructions1 = MenuHelp->addAction(QStringLiteral("&Instructions"));
    Instructions1->setObjectName(QStringLiteral("Instructions1"));
    ErrorMessages1 = MenuHelp->addAction(QStringLiteral("&Error Messages.."));
    ErrorMessages1->setObjectName(QStringLiteral("ErrorMessages1"));
    About1 = MenuHelp->addAction(QStringLiteral("&About"));
    About1->setObjectName(QStringLiteral("About1"));
}

// Builds the left column. Panel2 ends at 129 while the middle panels start at 127, so their
// borders share 2 pixels. Qt stacks a later sibling above an earlier one, so the order in which
// the Build methods run decides whose bevel shows there.
void TFormLauncher::BuildStoredVideos() {
    Panel2 = MakePanel(Client, "Panel2", {0, 0, 129, 434}, kLoweredSingle);
    Label12 = MakeLabel(
        Panel2, "Label12", {6, 5, 113, 18}, QStringLiteral("Stored Videos"),
        DesignFont(QStringLiteral("Times New Roman"), 15, FontStyle::Bold | FontStyle::Underline));
    Label12->setToolTip(
        QStringLiteral("List of stored videos, press 'Play Video' buttons 1 through 5 to play"));
    for (int i = 0; i < kSlotCount; ++i) {
        // Kept in a local because constData() points into it and must stay valid through the
        // MakeLabel call. Names count from 1, so i = 0 gives "LabelVideo1".
        const QByteArray name = "LabelVideo" + QByteArray::number(i + 1);
        LabelVideo[i] =
            MakeLabel(Panel2, name.constData(), {6, kSlotLabelTops[i], i == 0 ? 115 : 117, 16},
                      QStringLiteral("None"), DesignFont(QStringLiteral("cf_Times"), 12));
    }
    Panel7 = MakePanel(Panel2, "Panel7", {9, 350, 110, 62},
                       {TBevel::Lowered, TBevel::None, 3, 0, false});
    ButtonQuit = MakeButton(Panel7, "ButtonQuit", {10, 32, 90, 23}, QStringLiteral("&Quit"));
    ButtonQuit->setFont(DesignFont(QStringLiteral("QuickType"), 15, FontStyle::Bold));
}

// Lays out one column per slot: the number on top, the store button at 23 and the play button at
// 39. For i = 9 the number is "10", its label starts at 328 and both buttons at 329.
void TFormLauncher::BuildSlotGrid() {
    Panel4 = MakePanel(Client, "Panel4", {127, 0, 360, 67}, kLoweredSingle);
    const QFont labelFont = DesignFont(QStringLiteral("System"), 12, FontStyle::Bold);
    Label1 = MakeLabel(Panel4, "Label1", {5, 19, 138, 18}, QStringLiteral("Store selected video"),
                       labelFont);
    Label2 = MakeLabel(Panel4, "Label2", {5, 36, 128, 18}, QStringLiteral("Play stored video"),
                       labelFont);
    const QFont numberFont = DesignFont(QStringLiteral("QuickType"), 13);
    for (int i = 0; i < kSlotCount; ++i) {
        const QString number = QString::number(i + 1);
        const QByteArray numberName = "LabelNumber" + number.toLatin1();
        // The zero size is only a placeholder: adjustSize() below fits the label to its digits
        // once the font is set. Without that call the number would have no area to show in.
        NumberLabel[i] = MakeLabel(Panel4, numberName.constData(), {kNumberLefts[i], 8, 0, 0},
                                   number, numberFont);
        NumberLabel[i]->adjustSize();
        const QByteArray storeName = "ButtonStore" + number.toLatin1();
        // At 13 by 13 pixels the button has no caption, so the tooltip and the accessible name are
        // what tell one slot from another.
        ButtonStore[i] =
            MakeButton(Panel4, storeName.constData(), {kSlotButtonLefts[i], 23, 13, 13}, QString());
        ButtonStore[i]->setToolTip(QStringLiteral("Click to select video #") + number);
        ButtonStore[i]->setAccessibleName(StoreButtonName(i + 1));
        const QByteArray playName = "ButtonPlay" + number.toLatin1();
        ButtonPlayStored[i] =
            MakeButton(Panel4, playName.constData(), {kSlotButtonLefts[i], 39, 13, 13}, QString());
        ButtonPlayStored[i]->setToolTip(QStringLiteral("Play stored video #") + number);
        ButtonPlayStored[i]->setAccessibleName(PlayButtonName(i + 1, QString()));
    }
    // A second pointer to the first play button, not another widget. It can be set only after the
    // loop has created the button, and eventFilter clicks it when Enter is pressed away from the
    // other special cases.
    ButtonPlay1 = ButtonPlayStored[0];
    // Qt acts on a default button only in dialogs. In this main window the mark affects the look,
    // and eventFilter does the clicking.
    ButtonPlay1->setDefault(true);
}

// Builds the middle strip with the display mode, the position slider, the transport buttons, the
// frame steps and the BMP button. It creates Slider1, which ConnectHandlers dereferences, and the
// speed buttons, which BuildShortcuts ties to keys.
void TFormLauncher::BuildTransport() {
    Panel5 = MakePanel(Client, "Panel5", {127, 66, 360, 79},
                       {TBevel::Lowered, TBevel::Raised, 1, 0, true});
    Panel1 =
        MakePanel(Panel5, "Panel1", {7, 4, 118, 43}, {TBevel::Lowered, TBevel::None, 2, 0, true});
    const QFont radioFont = DesignFont(QStringLiteral("QuickType"), 12, FontStyle::Bold);
    // Qt makes radio buttons exclusive among those with the same parent. Both must stay in Panel1,
    // or the two modes could be checked together. Neither is checked here.
    ButtonFullScreen = Make<QRadioButton>(Panel1, "ButtonFullScreen", 8, 6, 99, 12);
    ButtonFullScreen->setText(QStringLiteral(" &Full Screen"));
    ButtonFullScreen->setFont(radioFont);
    ButtonFullScreen->setToolTip(
        QStringLiteral("Play video in full screen mode, starting with next video"));
    ButtonWindow = Make<QRadioButton>(Panel1, "ButtonWindow", 8, 23, 101, 13);
    ButtonWindow->setText(QStringLiteral(" &Window"));
    ButtonWindow->setFont(radioFont);
    ButtonWindow->setToolTip(
        QStringLiteral("Play video in window below, starting with next video."));

    Panel3 = MakePanel(Panel5, "Panel3", {144, 4, 192, 23}, kLoweredSingle);
    // Made without the Make helper because ConfigureSlider1 does the placing.
    Slider1 = new TSlider(Panel3);
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setAccessibleName(QStringLiteral("Position"));
    ConfigureSlider1(*Slider1);

    const QFont transportFont = DesignFont(QStringLiteral("Times New Roman"), 12);
    // One table row per transport button. The first field is the address of the window's member
    // pointer, which lets the loop store the new button where the rest of the class looks for it.
    struct TransportButton {
        QPushButton** button;
        const char* name;
        int left;
        const char* caption;
        const char* hint;
    };
    // The lefts are 51 apart and the buttons 48 wide, which leaves gaps of 3 pixels: the first
    // ends at 192 and the next starts at 195.
    const TransportButton buttons[] = {
        {&ButtonStopVideo, "ButtonStopVideo", 144, "&Stop", "Stops video currently playing"},
        {&ButtonPlay, "ButtonPlay", 195, "&Play", "Resume play of stopped video"},
        {&ButtonRewind, "ButtonRewind", 246, "&Rew", "Rewind to beginning of video and play"},
    };
    for (const TransportButton& b : buttons) {
        *b.button =
            MakeButton(Panel5, b.name, {b.left, 28, 48, 21}, QString::fromLatin1(b.caption));
        (*b.button)->setFont(transportFont);
        (*b.button)->setToolTip(QString::fromLatin1(b.hint));
        (*b.button)->setEnabled(false);
    }

    SpeedButtonFrameBack = Make<QToolButton>(Panel5, "SpeedButtonFrameBack", 308, 33, 12, 12);
    SpeedButtonFrameBack->setIcon(FrameGlyph(FrameGlyphDirection::Back));
    SpeedButtonFrameBack->setToolTip(QStringLiteral("Rewind 1 frame"));
    SpeedButtonFrameBack->setAccessibleName(QStringLiteral("Frame back"));
    SpeedButtonFrameForward = Make<QToolButton>(Panel5, "SpeedButtonFrameForward", 326, 33, 12, 12);
    SpeedButtonFrameForward->setIcon(FrameGlyph(FrameGlyphDirection::Forward));
    SpeedButtonFrameForward->setToolTip(QStringLiteral("Advance 1 frame"));
    SpeedButtonFrameForward->setAccessibleName(QStringLiteral("Frame forward"));
    // Neither button can be reached with Tab, so the keyboard gets to them through the shortcuts
    // that BuildShortcuts ties to their click(). The 8-pixel glyph leaves 2 pixels on each side of
    // a 12-pixel button.
    for (QToolButton* speed : {SpeedButtonFrameBack, SpeedButtonFrameForward}) {
        speed->setIconSize(QSize(8, 8));
        speed->setAutoRaise(false);
        speed->setFocusPolicy(Qt::NoFocus); // speed buttons never take the focus
    }

    Label14 = MakeLabel(Panel5, "Label14", {296, 47, 54, 16}, QStringLiteral("Frame"),
                        DesignFont(QStringLiteral("System"), 11));
    // Replaces the left alignment from MakeLabel. The label runs from 296 to 350, so its centre at
    // 323 is also the midpoint of the two frame buttons, which span 308 to 338.
    Label14->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    CheckBoxReverse = Make<QCheckBox>(Panel5, "CheckBoxReverse", 112, 53, 85, 19);
    CheckBoxReverse->setText(QStringLiteral("Reverse"));
    BitBtnSaveAsBMP =
        MakeButton(Panel5, "BitBtnSaveAsBMP", {7, 48, 95, 25}, QStringLiteral("Save BMP"));
    BitBtnSaveAsBMP->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 11));
    BitBtnSaveAsBMP->setIcon(SaveGlyph());
    BitBtnSaveAsBMP->setIconSize(QSize(14, 14)); // the glyph's own size, at every screen scale
    BitBtnSaveAsBMP->setToolTip(QStringLiteral("Save the displayed freeze frame as a BMP file"));
    // Disabled from the start, so a click does nothing until other code enables the button.
    BitBtnSaveAsBMP->setEnabled(false);
}

// Fills the space below the transport strip. PanelBottom starts at 144, 1 pixel above the end of
// Panel5 (66 + 79 = 145), and ends at 434, level with both side columns. Inside it, the picture
// panel ends at 252 and the caption panel begins at 255.
void TFormLauncher::BuildPictureArea() {
    PanelBottom = MakePanel(Client, "PanelBottom", {127, 144, 360, 290},
                            {TBevel::Lowered, TBevel::Raised, 2, 0, true});
    PanelVideo = MakePanel(PanelBottom, "PanelVideo", {16, 5, 326, 247},
                           {TBevel::Lowered, TBevel::Raised, 2, 0, true});
    Panel8 = MakePanel(PanelBottom, "Panel8", {45, 255, 269, 26},
                       {TBevel::Lowered, TBevel::Raised, 1, 0, true});
    Panel8->SetCaption(QStringLiteral("Corvath Reelvane"));
    Panel8->SetColor(clGray);
    Panel8->SetFontColor(QColor(255, 255, 0));
    Panel8->setFont(DesignFont(QStringLiteral("System"), 14));
}

// Builds the right column, where a drive, a folder and a file are chosen from top to bottom. The
// column starts at 486, 1 pixel inside the middle panels' right edge at 487.
void TFormLauncher::BuildBrowser() {
    PanelDriveSelect = MakePanel(Client, "PanelDriveSelect", {486, 0, 146, 434}, kLoweredSingle);
    RzLabel1 = Make<TRzLabel>(PanelDriveSelect, "RzLabel1", 6, 9, 133, 23);
    RzLabel1->setText(QStringLiteral("Select Video:"));
    RzLabel1->setFont(DesignFont(QStringLiteral("MS Sans Serif"), 16, FontStyle::Bold));
    RzLabel1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    DriveComboBox1 = Make<TDriveComboBox>(PanelDriveSelect, "DriveComboBox1", 9, 35, 129, 22);
    DirectoryListBox1 =
        Make<TDirectoryListBox>(PanelDriveSelect, "DirectoryListBox1", 9, 64, 129, 116);
    ListBoxVideos = Make<TFileListBox>(PanelDriveSelect, "ListBoxVideos", 9, 186, 129, 159);
    ListBoxVideos->setToolTip(QStringLiteral("Double-click to play file"));
    // What a screen reader calls the lists. Qt on Linux names a combo box by the item it shows
    // and tells its purpose by the label it is the buddy of: here the browser's heading. Its
    // drop-down list is a list of its own.
    RzLabel1->setBuddy(DriveComboBox1);
    // Set on the view because the drop-down is a widget separate from the combo box and does not
    // take over its name.
    DriveComboBox1->view()->setAccessibleName(QStringLiteral("Drives"));
    DirectoryListBox1->setAccessibleName(QStringLiteral("Folders"));
    ListBoxVideos->setAccessibleName(QStringLiteral("Videos"));
    // A list gives no tooltip as its description by itself, as buttons do.
    ListBoxVideos->setAccessibleDescription(ListBoxVideos->toolTip());
    // Links the three controls into a chain, each holding the next one down: drive box, folder
    // list, file list. All three must have been created by now.
    DriveComboBox1->SetDirList(DirectoryListBox1);
    DirectoryListBox1->SetFileList(ListBoxVideos);

    // Alt+L is used here because "&Stop" already has Alt+S and "&Play" has Alt+P; "Play Pre&vious"
    // takes Alt+V for the same reason.
    ButtonPlaySelected = MakeButton(PanelDriveSelect, "ButtonPlaySelected", {10, 351, 126, 24},
                                    QStringLiteral("Play Se&lected"));
    ButtonPlaySelected->setToolTip(QStringLiteral("Play video highlighted above"));
    // Only this button starts disabled. Play Previous and Play Next can be clicked at once, so
    // their handlers may run before any file is highlighted.
    ButtonPlaySelected->setEnabled(false);
    Button14 = MakeButton(PanelDriveSelect, "Button14", {10, 376, 126, 24},
                          QStringLiteral("Play Pre&vious"));
    Button14->setToolTip(QStringLiteral("Play the previous video in the list"));
    ButtonPlayNext = MakeButton(PanelDriveSelect, "ButtonPlayNext", {10, 401, 126, 24},
                                QStringLiteral("Play &Next"));
    ButtonPlayNext->setToolTip(QStringLiteral("Play the next video in the list"));
}

} // namespace reelvane
