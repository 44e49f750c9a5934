/*
 * Keeps one folder read-ahead for the whole process and hands out its subfolders and its files
 * once each. ReadFolderAhead starts the reading on another thread, the two Take functions wait for
 * its result, and DropFolderReadAhead discards it. One mutex guards the request, its future and
 * both taken flags.
 */
#include "browser/FolderReader.h"

#include "browser/FolderScan.h"
#include "platform/FileNames.h"

#include <QString>

#include <future>
#include <mutex>

#include <sys/stat.h>

namespace reelvane {

namespace {

struct ReadAhead {
    std::mutex mutex;
    QString directory;
    QString mask;
    std::shared_future<TFolderNames> names;
    bool subfoldersTaken = false;
    bool filesTaken = false;
};

ReadAhead& TheReadAhead() {
    static ReadAhead readAhead;
    return readAhead;
}

} // namespace

void ReadFolderAhead(const QString& directory, const QString& mask) {
    const QString folder = NormalFolderPath(directory);
    if (IsLargeFolder(folder, kLargeFolderBytes)) {
        return;
    }
    ReadAhead& ahead = TheReadAhead();
    std::lock_guard lock(ahead.mutex);
    if (ahead.names.valid() && ahead.directory == folder && ahead.mask == mask &&
        !ahead.subfoldersTaken && !ahead.filesTaken) {
        return; // begun already, earlier in the start-up
    }
    ahead.directory = folder;
    ahead.mask = mask;
    ahead.subfoldersTaken = ahead.filesTaken = false;
    ahead.names = std::async(std::launch::async, [folder, mask] {
                      return ListFolder(folder, TFileMask(mask));
                  }).share();
}

std::optional<TNameList> TakeSubfoldersReadAhead(const QString& directory) {
    ReadAhead& ahead = TheReadAhead();
    std::lock_guard lock(ahead.mutex);
    // Paths are compared as text with the normalized one stored by ReadFolderAhead, so "/a/b/"
    // does not find a read-ahead of "/a/b".
    if (!ahead.names.valid() || ahead.subfoldersTaken || ahead.directory != directory) {
        return std::nullopt;
    }
    ahead.subfoldersTaken = true;
    // get() blocks until the reading ends, with the mutex held; the shared future keeps its
    // result, so the files can still be taken afterwards.
    return ahead.names.get().subfolders;
}

std::optional<TNameList> TakeFilesReadAhead(const QString& directory, const QString& mask) {
    ReadAhead& ahead = TheReadAhead();
    std::lock_guard lock(ahead.mutex);
    if (!ahead.names.valid() || ahead.filesTaken || ahead.directory != directory ||
        ahead.mask != mask) {
        return std::nullopt;
    }
    ahead.filesTaken = true;
    return ahead.names.get().files;
}

void DropFolderReadAhead() {
    ReadAhead& ahead = TheReadAhead();
    std::lock_guard lock(ahead.mutex);
    // Releasing the last reference to a std::async result waits for its thread, so a reading still
    // under way finishes first.
    ahead.names = {};
}

bool IsLargeFolder(const QString& directory, std::uint64_t limit) {
    struct stat status {};
    if (::stat(PathToBytes(directory).constData(), &status) != 0) {
        return false;
    }
    // A folder of exactly `limit` bytes still counts as small.
    return S_ISDIR(status.st_mode) && std::uint64_t(status.st_size) > limit;
}

} // namespace reelvane
