#include "platform/SettingsPlaces.h"

#include <QDir>
#include <QFileInfo>

namespace reelvane {

QString WithTrailingSlash(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

QString ProgramDir() {
    const QString executable = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return WithTrailingSlash(QFileInfo(executable).absolutePath());
}

QString UserSettingsDir() {
    // The XDG rules ignore a relative $XDG_CONFIG_HOME: it would name a different folder
    // depending on the directory the program was started from.
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    const QString dir = WithTrailingSlash(base) + QStringLiteral("reelvane/");
    // A folder that cannot be made shows up later as a settings file that cannot be written.
    QDir().mkpath(dir);
    return dir;
}

} // namespace reelvane
