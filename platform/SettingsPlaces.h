#pragma once
// Temporary stand-in; replaced by the real settings places.
#include <QDir>
#include <QString>
namespace reelvane {
inline QString WithTrailingSlash(const QString& dir) {
    if (dir.isEmpty())
        return QStringLiteral("/");
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}
inline QString ProgramDir() {
    return QStringLiteral("/tmp/");
}
inline QString UserSettingsDir() {
    return QStringLiteral("/tmp/");
}
} // namespace reelvane
