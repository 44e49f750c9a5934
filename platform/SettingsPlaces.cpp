#include "platform/SettingsPlaces.h"

#include "platform/FileNames.h"

#include <QDir>
#include <filesystem>
#include <new>
#include <unistd.h>

namespace reelvane {

QString WithTrailingSlash(const QString& dir) {
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// Folder names are bytes: a folder whose name is not UTF-8 must still name the same folder,
// so the places are built from the system's bytes, never through Qt's name conversions.
QString ProgramDir() {
    QByteArray executable(4096, Qt::Uninitialized);
    const ssize_t length =
        ::readlink("/proc/self/exe", executable.data(), size_t(executable.size()));
    executable.truncate(length > 0 ? length : 0);
    const qsizetype slash = executable.lastIndexOf('/');
    return WithTrailingSlash(PathFromBytes(slash > 0 ? executable.left(slash) : QByteArray("/")));
}

QString UserSettingsDir() {
    // The XDG rules ignore a relative $XDG_CONFIG_HOME: it would name a different folder
    // depending on the directory the program was started from.
    QString base = PathFromBytes(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty() || !base.startsWith(QLatin1Char('/'))) {
        const QByteArray home = qgetenv("HOME");
        base = (home.startsWith('/') ? PathFromBytes(home) : QDir::homePath()) +
               QStringLiteral("/.config");
    }
    const QString dir = WithTrailingSlash(base) + QStringLiteral("reelvane/");
    // A folder that cannot be made shows up later as a settings file that cannot be written.
    std::error_code error;
    std::filesystem::create_directories(FsPath(dir), error);
    return dir;
}

bool IsInstalledCopy(const QString& programDir) {
    std::filesystem::path bin = FsPath(programDir).lexically_normal();
    if (!bin.has_filename()) { // "/usr/bin/" names the folder "/usr/bin"
        bin = bin.parent_path();
    }
    if (bin.filename() != "bin") {
        return false;
    }
    std::error_code error;
    return std::filesystem::is_regular_file(
        bin.parent_path() / "share" / "applications" / "reelvane.desktop", error);
}

QString SlotsFileDir(const QString& programDir, const QString& userSettingsDir) {
    return WithTrailingSlash(IsInstalledCopy(programDir) ? userSettingsDir : programDir);
}

void AdoptEarlierSlotsFile(const QString& programDir, const QString& slotsDir) {
    const std::filesystem::path earlier = FsPath(WithTrailingSlash(programDir) + "RVDECK.INI");
    const std::filesystem::path now = FsPath(WithTrailingSlash(slotsDir) + "RVDECK.INI");
    std::error_code error;
    if (earlier == now || std::filesystem::exists(std::filesystem::symlink_status(now, error)) ||
        !std::filesystem::is_regular_file(earlier, error)) {
        return;
    }
    // A copy that cannot be made leaves the slots empty, as on a first start; the earlier file
    // stays where it is.
    std::filesystem::copy_file(earlier, now, error);
}

std::unique_ptr<char[]> AllocateFromHeap(std::size_t size) {
    return std::unique_ptr<char[]>(new (std::nothrow) char[size]);
}

std::optional<QString> GetWindowsDir(BufferAllocator allocate) {
    // The directory name is built in a working buffer; without one start-up cannot go on.
    const std::unique_ptr<char[]> buffer = (allocate ? allocate : &AllocateFromHeap)(200);
    if (!buffer) {
        return std::nullopt;
    }
    return WithTrailingSlash(UserSettingsDir());
}

} // namespace reelvane
