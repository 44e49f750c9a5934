/*
 * Shows a fixed page of playback advice as five word-wrapped labels above an OK button. The
 * constructor walks a local table of rectangles and texts, making one label for each row. Clicking
 * OK closes the dialog and schedules its deletion, which takes the labels and button with it as
 * children.
 */
#include "shell/Error.h"

#include "platform/Fonts.h"
#include "shell/DialogParts.h"

#include <QLabel>
#include <QPushButton>

namespace reelvane {

TFormError::TFormError(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormError"));
    SetUpFixedDialog(*this, QStringLiteral("Error Message"), 412, 315);
    struct Text {
        QRect place;
        const char* text;
    };
    // The rectangles are stacked by hand and do not grow with their text. The last one ends at 205
    // + 67 = 272, just above the button at 280, so a longer text needs a taller rectangle and the
    // rows below it moved.
    const Text texts[5] = {
        {{6, 6, 391, 71},
         "If you receive an error message when you try to play a video, please make sure that "
         "you have Video for Windows installed on your system. You also must install QuickTime "
         "for Windows to play MOV files."},
        {{6, 78, 395, 39},
         "You can download Video for Windows from Compuserve, AOL, or from our website: "
         "https://reelvane.example.org"},
        {{8, 142, 385, 21}, "Full Screen Problems:"},
        {{8, 164, 387, 39},
         "MOV files are NOT supported under the Full Screen option. They will play at their "
         "standard size."},
        {{10, 205, 387, 67},
         "AVI files: if you are using Windows 95 and your AVI files are popping up in a separate "
         "Window, you will need to first go to the Control Panel, select Multimedia Settings, and "
         "from the Video tab, select the Full Screen option."},
    };
    const QFont font = DesignFont(QStringLiteral("System"), 13);
    // The bound must match both the table above and the Label array in the header. Object names
    // count from 1, so Label[0] is named "Label1".
    for (int i = 0; i < 5; ++i) {
        Label[i] = new QLabel(QString::fromLatin1(texts[i].text), this);
        Label[i]->setObjectName(QStringLiteral("Label") + QString::number(i + 1));
        Label[i]->setGeometry(texts[i].place);
        Label[i]->setWordWrap(true);
        Label[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label[i]->setFont(font);
    }
    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(166, 280, 77, 29);
    connect(Button1, &QPushButton::clicked, this, &TFormError::Button1Click);
}

void TFormError::Button1Click() {
    deleteLater();
    close();
}

} // namespace reelvane
