#pragma once
// Reading a large folder off the GUI thread. A folder of 100,000 files takes a whole
// directory pass (about 80 ms here, far longer on a slow disk or a network mount), which would
// freeze the window if the lists read it in place; a small one is read in place, so the lists
// stay filled the moment their folder is set.
#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>

#include <cstdint>
#include <functional>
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
