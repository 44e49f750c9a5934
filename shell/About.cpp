/*
 * Builds a modal box with fixed text in a sunken frame, and takes it down again when OK is
 * clicked.
 */
#include "shell/About.h"

#include "platform/Fonts.h"
#include "shell/DialogParts.h"

#include <QFrame>
#include <QPushButton>

namespace reelvane {

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormAbout"));
    SetUpFixedDialog(*this, QStringLiteral("About Reelvane ..."), 346, 309);
    setFont(DesignFont(QStringLiteral("System"), 16));
    QPalette background = palette();
    background.setColor(QPalette::Window, QColor(160, 160, 160));
    setPalette(background);
    setAutoFillBackground(true);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 5, 323, 244);
    // font() returns what setFont set above, so this call has to stay after it.
    Memo1 = MakeFixedMemo(this, QRect(18, 15, 303, 220),
                          {QStringLiteral("Reelvane   v2.3"), QString(),
                           QStringLiteral("Corvath Software"),
                           QStringLiteral("https://reelvane.example.org")},
                          QColor(192, 192, 192), Qt::black, font());
    ButtonAboutOK = new QPushButton(QStringLiteral("&OK"), this);
    ButtonAboutOK->setObjectName(QStringLiteral("ButtonAboutOK"));
    ButtonAboutOK->setGeometry(123, 262, 101, 28);
    connect(ButtonAboutOK, &QPushButton::clicked, this, &TFormAbout::ButtonAboutOKClick);
}

void TFormAbout::ButtonAboutOKClick() {
    // Deletion waits for the event loop, so close() and the callback still run on a live object.
    // The callback comes last because the dialog must be hidden before what it covered is redrawn;
    // it may be unset, hence the test.
    deleteLater();
    close();
    if (RepaintBehind) {
        RepaintBehind();
    }
}

} // namespace reelvane
