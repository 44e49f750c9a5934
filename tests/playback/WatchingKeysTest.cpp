// The keys of watching on the real window and device: each works wherever the focus is and
// leaves the focused control alone; a seek by key lands on the exact frame, a playing video
// plays on from there and a standing one stands there.
#include "PlaybackFixture.h"
#include "browser/DirectoryListBox.h"
#include "browser/DriveComboBox.h"
#include "browser/FileListBox.h"
#include "playback/PictureCaption.h"
#include "playback/PlaybackRules.h"

namespace reelvane::test {
namespace {

// A key without a character of its own, pressed and released.
void PressKey(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(QTest::Press, widget, key, QString(), modifiers);
    QTest::sendKeyEvent(QTest::Release, widget, key, QString(), modifiers);
}

// long.avi and long.mov: 650 frames at 5 per second, so 5 s is 25 frames and 60 s 300.
constexpr int kLongFrames = 650;
// The long clips count 200 ms per frame where they count time.
std::int32_t PositionOfFrame(bool countsFrames, int frame) {
    return countsFrames ? frame : frame * 200;
}
int FrameOfPosition(bool countsFrames, std::int32_t position) {
    return countsFrames ? position : position / 200;
}

class WatchingKeysTest : public PlaybackTest {
protected:
    // The window in "Window" mode, active, with two files listed.
    TFormLauncher& ActiveLauncher() {
        CopyClip("mjpeg.avi", "a.avi");
        CopyClip("mjpeg.avi", "b.avi");
        TFormLauncher& launcher = Launcher();
        launcher.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&launcher));
        return launcher;
    }
    // `clip` open and standing on `frame`.
    void StandOn(const char* clip, bool countsFrames, int frame) {
        OpenClip(clip);
        Click(form->ButtonStopVideo);
        form->MediaPlayer1->Seek(PositionOfFrame(countsFrames, frame));
        ASSERT_TRUE(WaitForShownFrame(frame));
    }
};

// What a key must not change of the controls it was pressed on.
struct ControlState {
    QWidget* focus;
    int itemIndex;
    QString directory;
    int drive;
    bool reverse;
    bool window;
    bool operator==(const ControlState&) const = default;
};

ControlState StateOf(const TFormLauncher& launcher) {
    return {QApplication::focusWidget(),
            launcher.ListBoxVideos->ItemIndex(),
            launcher.DirectoryListBox1->Directory(),
            launcher.DriveComboBox1->currentIndex(),
            launcher.CheckBoxReverse->isChecked(),
            launcher.ButtonWindow->isChecked()};
}

TEST_F(WatchingKeysTest, EveryKeyWorksWhereverTheFocusIsAndLeavesTheControlAlone) {
    TFormLauncher& launcher = ActiveLauncher();
    StandOn("long.avi", true, 325);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    struct Key {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int frames;  // the seek's distance in frames; 0: a sound key
        int percent; // the sound level's change
    };
    const Key keys[] = {
        {"Shift+Right", Qt::Key_Right, shift, 25, 0},
        {"Shift+Left", Qt::Key_Left, shift, -25, 0},
        {"Ctrl+Shift+Right", Qt::Key_Right, ctrl | shift, 300, 0},
        {"Ctrl+Shift+Left", Qt::Key_Left, ctrl | shift, -300, 0},
        {"Ctrl+Down", Qt::Key_Down, ctrl, 0, -5},
        {"Volume Down", Qt::Key_VolumeDown, Qt::NoModifier, 0, -5},
        {"Ctrl+Up", Qt::Key_Up, ctrl, 0, 5},
        {"Volume Up", Qt::Key_VolumeUp, Qt::NoModifier, 0, 5},
    };
    struct Focus {
        const char* name;
        QWidget* widget;
    };
    const Focus focuses[] = {
        {"file list", launcher.ListBoxVideos},
        {"folder list", launcher.DirectoryListBox1},
        {"drive box", launcher.DriveComboBox1},
        {"push button", launcher.ButtonPlaySelected},
        {"check box", launcher.CheckBoxReverse},
        {"radio button", launcher.ButtonWindow},
        {"frame button", launcher.SpeedButtonFrameForward},
    };
    launcher.ListBoxVideos->SetItemIndex(1);
    launcher.Sound.Down(2); // room both ways
    for (const Focus& focus : focuses) {
        SCOPED_TRACE(focus.name);
        focus.widget->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), focus.widget);
        for (const Key& key : keys) {
            SCOPED_TRACE(key.name);
            const ControlState before = StateOf(launcher);
            const std::int32_t position = launcher.MediaPlayer1->Position();
            const int percent = launcher.Sound.Percent();
            PressKey(focus.widget, key.key, key.modifiers);
            EXPECT_EQ(launcher.MediaPlayer1->Position(), position + key.frames);
            EXPECT_EQ(launcher.Sound.Percent(), percent + key.percent);
            EXPECT_TRUE(StateOf(launcher) == before) << "the focused control reacted";
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        }
        // Mute, twice, by both keys; then the first and the last frame.
        for (const Qt::Key mute : {Qt::Key_M, Qt::Key_VolumeMute}) {
            PressKey(focus.widget, mute, mute == Qt::Key_M ? ctrl : Qt::NoModifier);
            EXPECT_TRUE(launcher.Sound.Muted());
            // long.avi has no sound: the level still changes, for the next file.
            EXPECT_EQ(launcher.PictureCaption->Text().toStdString(), "No sound track (volume 90%)");
            PressKey(focus.widget, mute, mute == Qt::Key_M ? ctrl : Qt::NoModifier);
            EXPECT_FALSE(launcher.Sound.Muted());
        }
        PressKey(focus.widget, Qt::Key_End, ctrl);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), kLongFrames - 1);
        PressKey(focus.widget, Qt::Key_Home, ctrl);
        EXPECT_EQ(launcher.MediaPlayer1->Position(), 0);
        EXPECT_TRUE(StateOf(launcher).focus == focus.widget);
        launcher.MediaPlayer1->Seek(325);
    }
    // The controls keep their own keys: plain arrows, Home and End move in the list.
    launcher.ListBoxVideos->setFocus();
    launcher.ListBoxVideos->SetItemIndex(0);
    QTest::keyClick(launcher.ListBoxVideos, Qt::Key_Down);
    EXPECT_EQ(launcher.ListBoxVideos->ItemIndex(), 1);
    QTest::keyClick(launcher.ListBoxVideos, Qt::Key_Home);
    EXPECT_EQ(launcher.ListBoxVideos->ItemIndex(), 0);
    QTest::keyClick(launcher.ListBoxVideos, Qt::Key_End);
    EXPECT_EQ(launcher.ListBoxVideos->ItemIndex(), 1);
    EXPECT_EQ(launcher.MediaPlayer1->Position(), 325);
    // The device carried out the last of them exactly: frame 325, standing.
    EXPECT_TRUE(WaitForShownFrame(325));
    EXPECT_FALSE(launcher.Timer1->isActive());
    EXPECT_EQ(launcher.MediaPlayer1->FileName(), ClipPath(QStringLiteral("long.avi")));
}

TEST_F(WatchingKeysTest, ASeekByKeyLandsOnTheExactFrameAndAStandingVideoStaysThere) {
    TFormLauncher& launcher = ActiveLauncher();
    for (const bool countsFrames : {true, false}) {
        const char* clip = countsFrames ? "long.avi" : "long.mov";
        SCOPED_TRACE(clip);
        StandOn(clip, countsFrames, 100);
        launcher.ListBoxVideos->setFocus();
        struct Case {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            int frame;    // the position in frames
            int movFrame; // long.mov's, where it differs: its last frame, 649, stands at
                          // its length, 650 frames' time
        };
        const Case cases[] = {
            {Qt::Key_Right, Qt::ShiftModifier, 125, 125},
            {Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier, 425, 425},
            {Qt::Key_Left, Qt::ShiftModifier, 400, 400},
            {Qt::Key_End, Qt::ControlModifier, kLongFrames - 1, kLongFrames},
            {Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier, 349, 350},
            {Qt::Key_Home, Qt::ControlModifier, 0, 0},
            {Qt::Key_Left, Qt::ShiftModifier, 0, 0},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.frame);
            PressKey(launcher.ListBoxVideos, c.key, c.modifiers);
            const std::int32_t position = launcher.MediaPlayer1->Position();
            const int frame = countsFrames ? c.frame : c.movFrame;
            EXPECT_EQ(FrameOfPosition(countsFrames, position), frame);
            // The slider shows the new place at once, without a seek of its own.
            EXPECT_EQ(launcher.Slider1->Value(), SliderValueForPosition(position));
            EXPECT_EQ(launcher.MediaPlayer1->Position(), position);
            EXPECT_TRUE(WaitForShownFrame(std::min(frame, kLongFrames - 1)));
        }
        Settle(300);
        EXPECT_EQ(ShownFrame(), 0) << "the video stands where the key took it";
        EXPECT_FALSE(launcher.Timer1->isActive());
        EXPECT_FALSE(launcher.MediaPlayer1->IsPlaying());
    }
}

TEST_F(WatchingKeysTest, APlayingVideoPlaysOnFromWhereTheKeyTookItAndBackIsTowardTheStart) {
    TFormLauncher& launcher = ActiveLauncher();
    StandOn("long.avi", true, 100);
    // The keys go to the focused control, which a click on a button moves to that button.
    auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        PressKey(QApplication::focusWidget(), key, modifiers);
    };
    auto playingFrom = [&](int frame) {
        // The play goes on past the frame the key went to, the slider along with it.
        EXPECT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() != frame; }));
        EXPECT_TRUE(launcher.Timer1->isActive());
        EXPECT_TRUE(launcher.MediaPlayer1->IsPlaying());
        EXPECT_TRUE(WaitFor([&] {
            return launcher.Slider1->Value() ==
                   SliderValueForPosition(launcher.MediaPlayer1->Position());
        }));
    };

    Click(launcher.ButtonPlay);
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() > 101; }));
    std::int32_t from = launcher.MediaPlayer1->Position();
    press(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_GE(launcher.MediaPlayer1->Position(), from + 300);
    presented.clear();
    playingFrom(from + 300);
    EXPECT_TRUE(WaitFor([&] { return !presented.empty(); }));
    EXPECT_GE(presented.front(), from + 300) << "nothing from before the seek is shown";
    EXPECT_TRUE(WaitFor([&] { return presented.size() >= 3; }));
    EXPECT_LT(presented.back(), from + 320) << "from the new place on, not from further";

    // Backwards: rewind with "Reverse" plays from the last frame down; back is still down.
    launcher.CheckBoxReverse->setChecked(true);
    Click(launcher.ButtonRewind);
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->Position() < kLongFrames - 3; }));
    from = launcher.MediaPlayer1->Position();
    press(Qt::Key_Left, Qt::ShiftModifier);
    const std::int32_t target = launcher.MediaPlayer1->Position();
    EXPECT_LE(target, from - 25);
    EXPECT_GE(target, from - 27);
    playingFrom(target);
    EXPECT_LT(launcher.MediaPlayer1->Position(), target) << "still playing backwards";

    // The last frame while playing forwards ends the play there.
    Click(launcher.ButtonStopVideo);
    launcher.CheckBoxReverse->setChecked(false);
    Click(launcher.ButtonPlay);
    ASSERT_TRUE(WaitFor([&] { return launcher.MediaPlayer1->IsPlaying(); }));
    notices.clear();
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_TRUE(WaitForNotice(kSuccessful));
    EXPECT_TRUE(WaitForShownFrame(kLongFrames - 1));
    EXPECT_TRUE(WaitFor([&] { return !launcher.Timer1->isActive(); }));
}

} // namespace
} // namespace reelvane::test
