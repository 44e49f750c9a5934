#pragma once
// Pieces the three help dialogs share.
#include <QDialog>
#include <QPlainTextEdit>
#include <QStringList>

namespace reelvane {

// A fixed-size dialog with a client area of width x height, centred on the screen, with a
// close box only.
void SetUpFixedDialog(QDialog& dialog, const QString& caption, int width, int height);

// A multi-line text box that shows `lines` and can be neither edited nor focused. It is
// disabled, yet keeps its colours so the text stays legible.
QPlainTextEdit* MakeFixedMemo(QWidget* parent, const QRect& place, const QStringList& lines,
                              const QColor& background, const QColor& text, const QFont& font);

} // namespace reelvane
