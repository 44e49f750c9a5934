#pragma once
// The program's message boxes: modal, centred on `parent`, one "&OK" button.
#include <QString>
#include <exception>
#include <functional>

class QWidget;

namespace reelvane {

// Caption "Information", information icon. A detail, when given, stands as a further line
// under the text (the box's informative text): the text itself stays as it is.
void ShowInformation(QWidget* parent, const QString& text, const QString& detail = {});
// Caption "Warning", warning icon.
void ShowWarning(QWidget* parent, const QString& text);
// The application's default error box: caption = application title, critical icon,
// text = the error's message followed by ".".
void ShowDefaultError(QWidget* parent, const QString& message);

// Runs a handler; an error it lets out is shown in the default error box and the program goes
// on. Every event handler is connected through this, so no exception crosses Qt's event loop.
void Guarded(QWidget* parent, const std::function<void()>& handler);

} // namespace reelvane
