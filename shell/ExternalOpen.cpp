#include "shell/ExternalOpen.h"

#include "platform/FileNames.h"

#include <filesystem>

namespace reelvane {

TStartRequest StartRequestFor(const QList<QByteArray>& arguments, const QString& currentDir) {
    TStartRequest request;
    if (arguments.isEmpty()) {
        return request;
    }
    if (arguments.size() > 1) {
        request.problem = QStringLiteral("one video at a time: the arguments are left alone");
        return request;
    }
    std::filesystem::path path = FsPath(PathFromBytes(arguments.first()));
    if (path.is_relative()) {
        path = FsPath(currentDir) / path;
    }
    path = path.lexically_normal();
    if (path.has_relative_path() && !path.has_filename()) {
        path = path.parent_path(); // "/v/" names the folder "/v"
    }
    const QString absolute = PathFromFs(path);
    const QString kind = NotARegularFile(absolute);
    if (kind == QLatin1String("a folder")) {
        request.folder = absolute;
    } else if (kind == QLatin1String("missing")) {
        request.problem = ReadableName(absolute) + QStringLiteral(": no such file");
    } else {
        // A pipe, a device or a link to nothing goes to the window too, which refuses it
        // the way it refuses a file that does not open, saying what it is.
        request.folder = FolderOf(absolute);
        request.video = absolute;
    }
    return request;
}

std::optional<QString> DroppedFile(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        const bool onThisMachine = url.host().isEmpty() || url.host() == QLatin1String("localhost");
        if (!url.isLocalFile() || !onThisMachine) {
            continue;
        }
        // The path as sent, its bytes percent-encoded: decoding it to bytes keeps a name that
        // is not UTF-8, which toLocalFile() would turn into replacement characters.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        if (bytes.startsWith('/') && bytes.size() > 1) {
            return PathFromBytes(bytes);
        }
    }
    return std::nullopt;
}

QString FolderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

QString NameOf(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace reelvane
