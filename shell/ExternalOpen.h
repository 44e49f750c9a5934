#pragma once
// Videos handed to the program from outside: a file (or folder) named on the command line, and
// files dropped on the window from a file manager. Paths keep their bytes (see FileNames.h).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace reelvane {

// What the command line asks for at start-up.
struct TStartRequest {
    std::optional<QString> folder; // the browser starts here
    std::optional<QString> video;  // then this file is highlighted and played
    QString problem;               // why an argument was not taken, for the terminal
};

// The program's own arguments (Qt's have been taken out): none asks for nothing; one names a
// file, whose folder the browser starts in and which then plays (or, when it is a pipe, a
// device or a link to nothing, is refused with the reason), or an existing folder to start
// in. A relative name is taken from `currentDir`. A missing name or more than one is left
// alone with a problem to report, and the program starts as without arguments.
TStartRequest StartRequestFor(const QList<QByteArray>& arguments, const QString& currentDir);

// The file a drop brings: the first local file among the URLs, with the bytes of its name as
// the file manager sent them (percent-encoded in the URL). Nothing when there is none.
std::optional<QString> DroppedFile(const QList<QUrl>& urls);

// The folder part and the name part of an absolute path: "/v/a.avi" -> "/v", "a.avi";
// "/a.avi" -> "/", "a.avi".
QString FolderOf(const QString& path);
QString NameOf(const QString& path);

} // namespace reelvane
