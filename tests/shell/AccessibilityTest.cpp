// What a screen reader learns of the main window, through Qt's accessibility interfaces: the
// same ones its desktop bridge reads out.
#include "browser/DirectoryListBox.h"
#include "browser/DriveComboBox.h"
#include "browser/FileListBox.h"
#include "controls/Slider.h"
#include "platform/MediaPlayer.h"
#include "support/LauncherFixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QRegularExpression>

namespace reelvane::test {
namespace {

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString NameOf(QObject* object) {
    QAccessibleInterface* accessible = Accessible(object);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

// The text of every control a user presses, picks from or drags, in the window.
bool IsControl(QWidget* widget) {
    return qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
           qobject_cast<QComboBox*>(widget) || qobject_cast<TSlider*>(widget);
}

using AccessibilityTest = LauncherTest;

TEST_F(AccessibilityTest, EveryControlHasANameAndTheRoleOfItsKindAndTheHintsStay) {
    TFormLauncher& launcher = MakeForm();
    struct Case {
        QWidget* control;
        QAccessible::Role role;
        const char* name;
        const char* hint; // its tooltip, which a screen reader gives as the description
    };
    const Case cases[] = {
        {launcher.ButtonStore[2], QAccessible::Button, "Store in slot 3",
         "Click to select video #3"},
        {launcher.ButtonStore[9], QAccessible::Button, "Store in slot 10",
         "Click to select video #10"},
        {launcher.ButtonPlayStored[2], QAccessible::Button, "slot 3 empty", "Play stored video #3"},
        {launcher.SpeedButtonFrameBack, QAccessible::Button, "Frame back", "Rewind 1 frame"},
        {launcher.SpeedButtonFrameForward, QAccessible::Button, "Frame forward", "Advance 1 frame"},
        {launcher.BitBtnSaveAsBMP, QAccessible::Button, "Save BMP",
         "Save the displayed freeze frame as a BMP file"},
        {launcher.ButtonStopVideo, QAccessible::Button, "Stop", "Stops video currently playing"},
        {launcher.Slider1, QAccessible::Slider, "Position", ""},
        {launcher.ButtonFullScreen, QAccessible::RadioButton, " Full Screen",
         "Play video in full screen mode, starting with next video"},
        {launcher.CheckBoxReverse, QAccessible::CheckBox, "Reverse", ""},
        {launcher.DirectoryListBox1, QAccessible::List, "Folders", ""},
        {launcher.ListBoxVideos, QAccessible::List, "Videos", "Double-click to play file"},
        {launcher.ButtonPlaySelected, QAccessible::Button, "Play Selected",
         "Play video highlighted above"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control->objectName().toStdString());
        QAccessibleInterface* accessible = Accessible(c.control);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), c.role);
        EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(c.control->toolTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(accessible->text(QAccessible::Description), QString::fromUtf8(c.hint));
    }
    // Qt on Linux names a combo box by the item it shows; what it is for comes from its label,
    // and its drop-down list has a name of its own.
    QAccessibleInterface* drive = Accessible(launcher.DriveComboBox1);
    EXPECT_EQ(drive->role(), QAccessible::ComboBox);
    EXPECT_EQ(drive->text(QAccessible::Name), launcher.DriveComboBox1->currentText());
    const auto labels = drive->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name), QStringLiteral("Select Video:"));
    EXPECT_EQ(NameOf(launcher.DriveComboBox1->view()), QStringLiteral("Drives"));

    // None of them is left nameless: a control added later without a name shows up here.
    int controls = 0;
    for (QWidget* widget : launcher.Client->findChildren<QWidget*>()) {
        if (widget->isVisible() && IsControl(widget)) {
            ++controls;
            EXPECT_FALSE(NameOf(widget).isEmpty()) << widget->objectName().toStdString();
        }
    }
    EXPECT_GE(controls, 34); // 20 slot buttons, 3 lists, the slider, 10 more buttons and boxes
}

TEST_F(AccessibilityTest, APlayButtonIsNamedAfterTheWholeFileItsSlotHolds) {
    const QString name = QStringLiteral("A long holiday film.avi");
    WriteFile(VideosPath(name), QByteArray());
    WriteFile(ProgramPath(QStringLiteral("RVDECK.INI")),
              "[Video3]\nVideo=" + VideosPath(QStringLiteral("kept.avi")).toUtf8() + "\n");
    TFormLauncher& launcher = MakeForm();
    EXPECT_EQ(NameOf(launcher.ButtonPlayStored[2]), QStringLiteral("Play slot 3: kept.avi"));
    EXPECT_EQ(NameOf(launcher.ButtonPlayStored[3]), QStringLiteral("slot 4 empty"));

    launcher.ListBoxVideos->SetItemIndex(0);
    Click(launcher.ButtonStore[3]);
    // The caption is cut short; the name a screen reader gives is the file's own.
    EXPECT_EQ(launcher.LabelVideo[3]->text(), QStringLiteral("4: A long holid"));
    EXPECT_EQ(NameOf(launcher.ButtonPlayStored[3]), QStringLiteral("Play slot 4: ") + name);
    EXPECT_EQ(NameOf(launcher.ButtonStore[3]), QStringLiteral("Store in slot 4"));
}

TEST_F(AccessibilityTest, TheSliderIsASliderWhoseValueReadsThePositionAndTheLength) {
    struct Case {
        const char* clip;
        const char* words; // the value text once the video stands on a frame
    };
    const Case cases[] = {
        {"mjpeg.avi", R"(^Frame \d+ of 50$)"},     // AVI files count frames
        {"mjpeg.mov", R"(^0:0\d\.\d / 0:02\.0$)"}, // others minutes, seconds and tenths
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        TFormLauncher& launcher = MakeForm();
        QAccessibleInterface* accessible = Accessible(launcher.Slider1);
        ASSERT_NE(accessible, nullptr);
        QAccessibleValueInterface* value = accessible->valueInterface();
        ASSERT_NE(value, nullptr);
        // Nothing open: the bare number.
        EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("0"));
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(value->maximumValue().toInt(), 500);

        Click(launcher.ButtonWindow);
        launcher.OpenAndPresentStored(ClipPath(QString::fromLatin1(c.clip)));
        ASSERT_TRUE(WaitFor([&] { return launcher.Slider1->Value() >= 2; }));
        Click(launcher.ButtonStopVideo);
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.words))
                        .match(accessible->text(QAccessible::Value))
                        .hasMatch())
            << accessible->text(QAccessible::Value).toStdString();
        // Qt's Linux bridge gives a screen reader the value as a number: the words go as the
        // description too.
        EXPECT_EQ(accessible->text(QAccessible::Description), accessible->text(QAccessible::Value));
        EXPECT_EQ(value->currentValue().toInt(), launcher.Slider1->Value());
        EXPECT_EQ(value->maximumValue().toInt(), launcher.Slider1->Maximum());
        // Read only, as for the keyboard: only a drag or the video moves it.
        value->setCurrentValue(0);
        EXPECT_GE(launcher.Slider1->Value(), 2);
        delete form.data();
    }
}

} // namespace
} // namespace reelvane::test
