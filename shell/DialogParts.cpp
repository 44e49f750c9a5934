/*
 * Gives dialogs one common window setup and one kind of display-only text box.
 */
#include "shell/DialogParts.h"

#include <QGuiApplication>
#include <QScreen>

namespace reelvane {

void SetUpFixedDialog(QDialog& dialog, const QString& caption, int width, int height) {
    dialog.setWindowTitle(caption);
    // CustomizeWindowHint drops the default decorations, so just the ones listed here are asked
    // for.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog.setFixedSize(width, height);
    dialog.setModal(true);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // Half the size comes off the centre to give the top-left corner: a 346 x 309 dialog
        // starts 173 left of it and 154 above.
        dialog.move(screen->availableGeometry().center() - QPoint(width / 2, height / 2));
    }
}

QPlainTextEdit* MakeFixedMemo(QWidget* parent, const QRect& place, const QStringList& lines,
                              const QColor& background, const QColor& text, const QFont& font) {
    auto* memo = new QPlainTextEdit(parent);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setGeometry(place);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    memo->setReadOnly(true);
    memo->setFocusPolicy(Qt::NoFocus);
    memo->setFont(font);
    QPalette palette = memo->palette();
    // The box is disabled below, and Qt then paints it from the Disabled group, so setting the
    // colours for the enabled groups alone would leave the text greyed.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, background);
        palette.setColor(group, QPalette::Text, text);
    }
    memo->setPalette(palette);
    memo->setEnabled(false);
    return memo;
}

} // namespace reelvane
