#pragma once
// Reading a large folder off the GUI thread. A folder of 100,000 files takes a whole
// directory pass (about 80 ms here, far longer on a slow disk or a network mount), which would
// freeze the window if the lists read it in place; a small one is read in place, so the lists
// stay filled the moment their folder is set.
#include "browser/NameList.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class QString;

namespace reelvane {

// Folders whose directory file is larger are read in the background. The directory file grows
// with the folder's entries on the common file systems (about 40 bytes an entry on ext4, 20 on
// tmpfs), so this is some 13,000 entries on ext4: about 10 ms of reading.
inline constexpr std::uint64_t kLargeFolderBytes = 512 * 1024;

// Whether `directory`'s own size is above `limit` bytes; a folder that cannot be looked at is
// not large (reading it fails at once).
bool IsLargeFolder(const QString& directory, std::uint64_t limit);

// The read-ahead of the folder the window starts in: read on a pool thread, in one pass for both
// lists, while the rest of the window is built, so the lists take its names without reading it
// themselves. Only a folder that is not large is read ahead (a large one is read in the
// background anyway). Each list's part is handed out once; DropFolderReadAhead lets go of
// what was not taken, so no list ever shows names read long ago. A read-ahead of the same
// folder and mask begun earlier and not yet taken is kept: the program entry begins it before
// the application connects to the display.
void ReadFolderAhead(const QString& directory, const QString& mask);
// The read-ahead's part for `directory` (and `mask`), waiting for it if it is still being
// read; nullopt when there is no read-ahead of that folder.
std::optional<TNameList> TakeSubfoldersReadAhead(const QString& directory);
std::optional<TNameList> TakeFilesReadAhead(const QString& directory, const QString& mask);
void DropFolderReadAhead();

// Runs `read` on a pool thread and hands its result to `done` on the GUI thread, unless
// `owner` is gone by then.
template <typename Result, typename Read, typename Done>
void ReadInBackground(QObject* owner, Read read, Done done) {
    QThreadPool::globalInstance()->start(
        [guard = QPointer<QObject>(owner), read = std::move(read), done = std::move(done)] {
            Result result = read();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guard, done, result = std::move(result)]() mutable {
                    if (guard) {
                        done(std::move(result));
                    }
                },
                Qt::QueuedConnection);
        });
}

} // namespace reelvane
