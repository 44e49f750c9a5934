/*
 * Shows the usage text in a coloured, display-only box on a bevelled panel that fills the whole
 * dialog. The text is a constant list of lines, which the constructor passes to MakeFixedMemo
 * along with the colours and font. The memo and the Close button are children of the panel, not of
 * the dialog directly, so their positions count from the panel's corner. Closing by the button
 * also schedules the dialog's deletion, and the panel and its children go with it.
 */
#include "shell/Instruct.h"

#include "platform/Fonts.h"
#include "platform/Panel.h"
#include "shell/DialogParts.h"

#include <QPushButton>

namespace reelvane {

namespace {

// Each entry becomes one line of the memo, because MakeFixedMemo joins them with newlines; the
// empty QString gives the blank line after the introduction. Sentences are therefore broken by
// hand to suit the width of the box. Adjacent literals inside one QStringLiteral are a single
// line, so a new line in the box needs a new entry here.
const QStringList kInstructionLines = {
    QStringLiteral("Instructions: (supports .MOV and .AVI formats)"),
    QStringLiteral("**MOV files: This program is optimized for AVI files. MOV files are Apple "
                   "QuickTime files, "),
    QStringLiteral("and not all features work correctly with these non-PC formats. Frame "
                   "advance, Reverse, "),
    QStringLiteral("and Slider control may not work properly with MOV files.**"),
    QString(),
    QStringLiteral("1. Select an AVI or MOV video from the right panel drive & file boxes."),
    QStringLiteral("2. Click 'Play Selected' to play video. Click on 'Store Video' buttons 1-10 "
                   "to store your "),
    QStringLiteral("selection in memory. Each time you start the program, you can launch that "
                   "video by "),
    QStringLiteral("clicking the corresponding 'Play' button."),
    QStringLiteral("3. Play videos after you select and store them by clicking on the 'Play "
                   "Stored Video' "),
    QStringLiteral("buttons 1-10. These will play the videos listed on the left panel under "
                   "'Stored Videos'"),
    QStringLiteral("4. Control video playback using the slider bar or the Stop, Play, Rewind, "
                   "and frame "),
    QStringLiteral("advance buttons. Videos can be played in reverse if you check the reverse "
                   "box."),
    QStringLiteral("5. Use the right panel 'Previous'/'Next' controls to quickly scan through "
                   "all videos in a "),
    QStringLiteral("given directory."),
    QStringLiteral("6. Use the FRAME buttons to freeze frame and control a single frame at a "
                   "time. Press "),
    QStringLiteral("the SAVE BMP button to save the freeze frame out to a bitmap (.BMP) file."),
    QStringLiteral("7. Full Screen: MOV files cannot be played at full screen. If you are using "
                   "Windows 95 "),
    QStringLiteral("and your AVI files are popping up in a separate window, you must first go to "
                   "the Control "),
    QStringLiteral("Panel, select Multimedia settings, and on the Video section, select the Full "
                   "Screen "),
    QStringLiteral("option."),
    QStringLiteral("8. MOV tips: to use the freeze frame, be sure to stop play with the freeze "
                   "frame buttons "),
    QStringLiteral("and not the STOP button; you can then also use the slider control in this "
                   "paused mode, "),
    QStringLiteral("and save the frame to BMP file."),
};

} // namespace

TFormInstructions::TFormInstructions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormInstructions"));
    SetUpFixedDialog(*this, QStringLiteral("Instructions"), 539, 423);
    Panel1 = new TPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->SetStyle({TBevel::Lowered, TBevel::Raised, 3, 0, true});
    // Same size as the dialog set up above; the two have to change together, or the panel leaves a
    // gap or is cut off.
    Panel1->setGeometry(0, 0, 539, 423);
    // setGeometry counts from the panel's outer corner, so the panel's own offset is added to the
    // place by hand. It is asked for after SetStyle, so that an offset that depends on the bevel
    // would be the right one. The width and height are not adjusted.
    Memo1 = MakeFixedMemo(Panel1,
                          QRect(15 + Panel1->ClientOffset(), 12 + Panel1->ClientOffset(), 506, 363),
                          kInstructionLines, QColor(0, 64, 128), QColor(255, 255, 0),
                          DesignFont(QStringLiteral("MS Sans Serif"), 11, FontStyle::Bold));
    Button1 = new QPushButton(QStringLiteral("&Close"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    PlaceChild(Button1, 219, 381, 91, 27);
    connect(Button1, &QPushButton::clicked, this, &TFormInstructions::Button1Click);
}

void TFormInstructions::Button1Click() {
    // deleteLater() only queues the deletion, so close() still runs on a live dialog. Deleting it
    // directly here would destroy the button while its clicked signal is still being delivered.
    deleteLater();
    close();
}

} // namespace reelvane
