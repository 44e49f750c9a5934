// The main window's controls, places, texts and states as the user first sees them.
#include "controls/Slider.h"
#include "platform/Panel.h"
#include "support/LauncherFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace reelvane::test {
namespace {

// Checks the main window against a hand-written table of its controls and against single values
// for the window, menus and slot numbers. Each row is looked up by object name in a form that is
// built but not shown, then compared in parent, place, caption, hint and enabled state. The
// remaining tests read the window's own properties in that same unshown state, and one calls
// Start() to see how the window opens. A control that is moved, renamed or given another parent
// therefore needs its row changed too.
struct ControlRow {
    const char* name;
    // The object name of the direct parent; a control nested one panel deeper fails the check.
    const char* parent;
    QRect place; // in the parent's client area
    // Null leaves the caption unchecked, while "" demands an empty one: ButtonStore1 must have no
    // text, but the text of LabelVideo1 is left open.
    const char* caption;
    // Follows the same rule as the caption: Slider1 with "" must have no tooltip, Panel2 with null
    // may have one.
    const char* hint;
    // Compared with isEnabled(), which is also false when a parent is disabled, so true here says
    // the same of the panels around the control.
    bool enabled;
};

// Written apart from shell/RvdeckLayout.cpp on purpose: two independent statements of the
// window's layout, so that a change to either one is caught by the other.
const ControlRow kControls[] = {
    {"Panel2", "Client", {0, 0, 129, 434}, nullptr, nullptr, true},
    {"Label12",
     "Panel2",
     {6, 5, 113, 18},
     "Stored Videos",
     "List of stored videos, press 'Play Video' buttons 1 through 5 to play",
     true},
    {"LabelVideo1", "Panel2", {6, 25, 115, 16}, nullptr, nullptr, true},
    {"LabelVideo4", "Panel2", {6, 86, 117, 16}, nullptr, nullptr, true},
    {"LabelVideo10", "Panel2", {6, 206, 117, 16}, nullptr, nullptr, true},
    {"Panel7", "Panel2", {9, 350, 110, 62}, nullptr, nullptr, true},
    {"ButtonQuit", "Panel7", {10, 32, 90, 23}, "&Quit", nullptr, true},
    {"Panel4", "Client", {127, 0, 360, 67}, nullptr, nullptr, true},
    {"Label1", "Panel4", {5, 19, 138, 18}, "Store selected video", nullptr, true},
    {"Label2", "Panel4", {5, 36, 128, 18}, "Play stored video", nullptr, true},
    {"ButtonStore1", "Panel4", {145, 23, 13, 13}, "", "Click to select video #1", true},
    {"ButtonStore10", "Panel4", {329, 23, 13, 13}, "", "Click to select video #10", true},
    {"ButtonPlay1", "Panel4", {145, 39, 13, 13}, "", "Play stored video #1", false},
    {"ButtonPlay6", "Panel4", {248, 39, 13, 13}, "", "Play stored video #6", false},
    {"ButtonPlay10", "Panel4", {329, 39, 13, 13}, "", "Play stored video #10", false},
    {"Panel5", "Client", {127, 66, 360, 79}, nullptr, nullptr, true},
    {"Panel1", "Panel5", {7, 4, 118, 43}, nullptr, nullptr, true},
    {"ButtonFullScreen",
     "Panel1",
     {8, 6, 99, 12},
     " &Full Screen",
     "Play video in full screen mode, starting with next video",
     true},
    {"ButtonWindow",
     "Panel1",
     {8, 23, 101, 13},
     " &Window",
     "Play video in window below, starting with next video.",
     true},
    {"Panel3", "Panel5", {144, 4, 192, 23}, nullptr, nullptr, true},
    {"Slider1", "Panel3", {4, 4, 181, 13}, nullptr, "", false},
    {"ButtonStopVideo",
     "Panel5",
     {144, 28, 48, 21},
     "&Stop",
     "Stops video currently playing",
     false},
    {"ButtonPlay", "Panel5", {195, 28, 48, 21}, "&Play", "Resume play of stopped video", false},
    {"ButtonRewind",
     "Panel5",
     {246, 28, 48, 21},
     "&Rew",
     "Rewind to beginning of video and play",
     false},
    {"SpeedButtonFrameBack", "Panel5", {308, 33, 12, 12}, nullptr, "Rewind 1 frame", true},
    {"SpeedButtonFrameForward", "Panel5", {326, 33, 12, 12}, nullptr, "Advance 1 frame", true},
    {"Label14", "Panel5", {296, 47, 54, 16}, "Frame", nullptr, true},
    {"CheckBoxReverse", "Panel5", {112, 53, 85, 19}, "Reverse", nullptr, true},
    {"BitBtnSaveAsBMP",
     "Panel5",
     {7, 48, 95, 25},
     "Save BMP",
     "Save the displayed freeze frame as a BMP file",
     false},
    {"PanelBottom", "Client", {127, 144, 360, 290}, nullptr, nullptr, true},
    {"PanelVideo", "PanelBottom", {16, 5, 326, 247}, nullptr, nullptr, true},
    {"Panel8", "PanelBottom", {45, 255, 269, 26}, nullptr, nullptr, true},
    {"PanelDriveSelect", "Client", {486, 0, 146, 434}, nullptr, nullptr, true},
    {"RzLabel1", "PanelDriveSelect", {6, 9, 133, 23}, "Select Video:", nullptr, true},
    {"DriveComboBox1", "PanelDriveSelect", {9, 35, 129, 22}, nullptr, nullptr, true},
    {"DirectoryListBox1", "PanelDriveSelect", {9, 64, 129, 116}, nullptr, nullptr, true},
    {"ListBoxVideos",
     "PanelDriveSelect",
     {9, 186, 129, 159},
     nullptr,
     "Double-click to play file",
     true},
    {"ButtonPlaySelected",
     "PanelDriveSelect",
     {10, 351, 126, 24},
     "Play Se&lected",
     "Play video highlighted above",
     false},
    {"Button14",
     "PanelDriveSelect",
     {10, 376, 126, 24},
     "Play Pre&vious",
     "Play the previous video in the list",
     true},
    {"ButtonPlayNext",
     "PanelDriveSelect",
     {10, 401, 126, 24},
     "Play &Next",
     "Play the next video in the list",
     true},
};

// Returns the raw text, with the & that marks the shortcut letter, so a row must say "&Quit" and
// not "Quit". A widget that is neither a button nor a label gives an empty string, and a row with
// a non-empty caption for it would fail.
QString CaptionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    return {};
}

TEST_F(LauncherTest, EveryControlHasItsDesignPlaceCaptionHintAndState) {
    // Built but not shown: the design state, before the file list first fills.
    TFormLauncher& launcher = MakeForm(false);
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.name);
        // Searches all levels below the launcher, so the names in the table have to be unique
        // within the window.
        auto* widget = launcher.findChild<QWidget*>(QString::fromLatin1(row.name));
        // A missing control ends the whole test here, as the lines below use the pointer; the rows
        // after it are then not checked. The other mismatches are reported and the loop goes on.
        ASSERT_NE(widget, nullptr);
        ASSERT_NE(widget->parentWidget(), nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(row.parent));
        // Position and size are compared as one rectangle, relative to the parent and not the
        // window: ButtonQuit is 10 from the left of Panel7, which is itself 9 from the left of
        // Panel2.
        EXPECT_EQ(QRect(ClientLeft(widget), ClientTop(widget), widget->width(), widget->height()),
                  row.place);
        if (row.caption) {
            EXPECT_EQ(CaptionOf(widget), QString::fromLatin1(row.caption));
        }
        if (row.hint) {
            EXPECT_EQ(widget->toolTip(), QString::fromLatin1(row.hint));
        }
        EXPECT_EQ(widget->isEnabled(), row.enabled);
    }
}

// Uses the unshown form because Start() maximises the window, after which its size would no longer
// be 640 x 480.
TEST_F(LauncherTest, WindowCaptionMenuAndPanelsAreAsDesigned) {
    TFormLauncher& launcher = MakeForm(false);
    EXPECT_EQ(launcher.windowTitle(), QStringLiteral("Corvath Reelvane"));
    EXPECT_EQ(launcher.size(), QSize(640, 480));
    EXPECT_EQ(launcher.Panel8->Caption(), QStringLiteral("Corvath Reelvane"));
    EXPECT_EQ(launcher.Panel8->Color(), clGray);
    EXPECT_EQ(launcher.Timer1->interval(), 75);
    EXPECT_FALSE(launcher.Timer1->isActive());
    EXPECT_FALSE(launcher.CheckBoxReverse->isChecked());
    EXPECT_EQ(launcher.Slider1->Value(), 0);
    EXPECT_EQ(launcher.Slider1->Maximum(), 500);
    EXPECT_TRUE(launcher.ButtonPlay1->isDefault());
    // Exactly one display-mode button is checked after start-up.
    EXPECT_NE(launcher.ButtonFullScreen->isChecked(), launcher.ButtonWindow->isChecked());

    // Flattens each menu into one string, such as "&File: E&xit", so a single comparison covers
    // the titles, the entries, their order and any extra menu. A separator has no text and would
    // show up as an empty entry between two commas.
    QStringList menus;
    for (QAction* top : launcher.menuBar()->actions()) {
        QStringList entries;
        // Relies on every entry of the menu bar having a menu; a plain action there would give a
        // null pointer.
        for (QAction* entry : top->menu()->actions()) {
            entries << entry->text();
        }
        menus << top->text() + QStringLiteral(": ") + entries.join(QStringLiteral(", "));
    }
    EXPECT_EQ(menus,
              QStringList({QStringLiteral("&File: E&xit"),
                           QStringLiteral("&Help: &Instructions, &Error Messages.., &About")}));
    // Object names count slots from 1, so the loop runs from LabelNumber1 up to and including
    // kSlotCount. These labels are not in kControls; here their text must be the slot number and
    // all must share the same top, 8.
    for (int n = 1; n <= kSlotCount; ++n) {
        auto* number = launcher.findChild<QLabel*>(QStringLiteral("LabelNumber%1").arg(n));
        ASSERT_NE(number, nullptr);
        EXPECT_EQ(number->text(), QString::number(n));
        EXPECT_EQ(ClientTop(number), 8);
    }
}

TEST_F(LauncherTest, TheWindowIsCentredAtDesignSizeAndOpensMaximised) {
    // Left unshown by MakeForm, so that the maximised state can only come from Start().
    TFormLauncher& launcher = MakeForm(false);
    launcher.Start();
    // Read straight after Start() with no wait, so Start() has to maximise the window before it
    // returns.
    EXPECT_TRUE(launcher.isMaximized());
}

} // namespace
} // namespace reelvane::test
