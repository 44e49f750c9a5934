/*
 * Reads whole files up to a limit and swaps in new contents through a temporary file and a rename.
 * ReplaceContents renames over exactly the path it gets, so a symbolic link has to go through
 * WriteTarget first or the link itself is replaced. After the rename the still open descriptor
 * passes to DiskSync, whose thread syncs and closes it. The lock taken on that descriptor before
 * the first byte is what RemoveStaleReplacements tests before it deletes a leftover.
 */
#include "platform/FileReplace.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace reelvane::files {
namespace {

// ReplaceContents builds names from this mark and length, and RemoveStaleReplacements matches on
// both. After a change to either, leftovers with the former pattern are no longer found.
const QByteArray kReplacementMark = ".reelvane-";
constexpr int kSuffixLength = 6;

QByteArray BaseNameOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray Join(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

QByteArray RandomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray suffix(kSuffixLength, Qt::Uninitialized);
    for (char& c : suffix) {
        // sizeof counts the terminating zero, so 63 - 1 = 62 characters, and bounded gives an
        // index from 0 to 61.
        c = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    }
    return suffix;
}

bool WriteAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that returns 0 sets no errno, so one is supplied for the caller to report.
            if (written == 0) {
                errno = EIO;
            }
            return false;
        }
        done += written;
    }
    return true;
}

// Brings replaced files to the disk off the caller's thread: fsync of the new file, then of
// its folder so the rename itself is kept. A newer replacement of the same file supersedes a
// waiting one, so the queue never holds more than one file per target.
class DiskSync {
public:
    static DiskSync& Instance() {
        static DiskSync sync;
        return sync;
    }

    // Takes ownership of fd. When the target is already waiting, its earlier descriptor is closed
    // unsynced, because the newer rename has already put another file in that place. The thread
    // starts with the first file, so a program that replaces nothing has none.
    void Add(const QByteArray& target, int fd) {
        std::lock_guard lock(mutex_);
        if (auto it = files_.find(target); it != files_.end()) {
            ::close(it->second);
            it->second = fd;
        } else {
            files_.emplace(target, fd);
        }
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
        wake_.notify_one();
    }

    void Wait() {
        std::unique_lock lock(mutex_);
        // An empty queue is not enough: Run takes the files out before it syncs them, and busy_
        // covers that time.
        idle_.wait(lock, [this] { return files_.empty() && !busy_; });
    }

    ~DiskSync() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
            wake_.notify_one();
        }
        if (thread_.joinable()) {
            thread_.join(); // the last stores reach the disk before the program ends
        }
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !files_.empty(); });
            // Tested after either reason to wake, so a stop request with files still queued gets
            // one more round before the thread ends.
            if (files_.empty()) {
                return;
            }
            std::map<QByteArray, int> files;
            // Taking the whole batch lets the lock go during the slow disk calls, so Add does not
            // wait for them.
            files.swap(files_);
            busy_ = true;
            lock.unlock();
            // Targets in one folder share a single folder sync: /a/x and /a/y cost one fsync of
            // /a.
            std::set<QByteArray> folders;
            for (const auto& [target, fd] : files) {
                ::fdatasync(fd);
                ::close(fd);
                folders.insert(FolderOf(target));
            }
            for (const QByteArray& folder : folders) {
                const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                if (dir >= 0) {
                    ::fsync(dir);
                    ::close(dir);
                }
            }
            lock.lock();
            busy_ = false;
            idle_.notify_all();
        }
    }

    // Guards files_, busy_ and stopping_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::map<QByteArray, int> files_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace

FileRead ReadWholeFile(const QByteArray& path, qint64 limit) {
    FileRead read;
    // O_NONBLOCK lets the open of a pipe without a writer return at once, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. The regular-file check can then use the open
    // descriptor.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        read.error = errno;
        read.status = (errno == ENOENT || errno == ENOTDIR) ? FileRead::Missing : FileRead::Failed;
        return read;
    }
    // Takes errno before close, which may overwrite it.
    auto finish = [&](FileRead::Status status) {
        if (status == FileRead::Failed) {
            read.error = errno;
        }
        ::close(fd);
        read.status = status;
        if (status != FileRead::Ok) {
            read.bytes.clear();
        }
        return read;
    };
    if (::fstat(fd, &read.info) != 0) {
        return finish(FileRead::Failed);
    }
    if (!S_ISREG(read.info.st_mode)) {
        return finish(FileRead::NotRegular);
    }
    read.size = read.info.st_size;
    if (read.size > limit) {
        return finish(FileRead::TooLarge);
    }
    // One byte more than the size: a file that grew since fstat shows it.
    read.bytes.resize(read.size + 1);
    qsizetype done = 0;
    // A file of 10 bytes gets an 11-byte buffer: one read brings 10, the next returns 0 and ends
    // the loop. If 11 arrive, the buffer grows to 22, or to limit + 1 if that is less. As done is
    // at most limit here, there is room for at least one more byte, so a 0 really means the end of
    // the file.
    for (;;) {
        const qsizetype room = read.bytes.size() - done;
        const ssize_t got = ::read(fd, read.bytes.data() + done, size_t(room));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return finish(FileRead::Failed);
        }
        if (got == 0) {
            break;
        }
        done += got;
        if (done > limit) {
            read.size = done;
            return finish(FileRead::TooLarge);
        }
        if (done == read.bytes.size()) {
            read.bytes.resize(std::min<qsizetype>(read.bytes.size() * 2, limit + 1));
        }
    }
    read.bytes.resize(done);
    read.size = done;
    return finish(FileRead::Ok);
}

QByteArray AbsolutePath(const QByteArray& path) {
    if (path.startsWith('/')) {
        return path;
    }
    QByteArray cwd(4096, Qt::Uninitialized);
    while (::getcwd(cwd.data(), size_t(cwd.size())) == nullptr) {
        if (errno != ERANGE) {
            return path;
        }
        cwd.resize(cwd.size() * 2);
    }
    cwd.truncate(qsizetype(std::strlen(cwd.constData())));
    return Join(cwd, path);
}

QByteArray FolderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return ".";
    }
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

QByteArray WriteTarget(const QByteArray& path) {
    QByteArray current = AbsolutePath(path);
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat info {};
        if (::lstat(current.constData(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return current;
        }
        // readlink cuts a long target silently, so a result that fills the buffer counts as cut
        // and is read again with twice the room. Links that report no size start at 256 bytes.
        QByteArray link(qsizetype(info.st_size > 0 ? info.st_size : 255) + 1, Qt::Uninitialized);
        ssize_t length = 0;
        while ((length = ::readlink(current.constData(), link.data(), size_t(link.size()))) ==
               ssize_t(link.size())) {
            link.resize(link.size() * 2);
        }
        if (length < 0) {
            return current;
        }
        link.truncate(length);
        // A relative link counts from the folder of the link, not the current one: /a/b pointing
        // to ../c becomes /a/../c.
        current = link.startsWith('/') ? link : Join(FolderOf(current), link);
    }
    return {};
}

bool IsWritable(const QByteArray& path) {
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || (info.st_mode & 0222) == 0) {
        return false;
    }
    return ::access(path.constData(), W_OK) == 0;
}

int ReplaceContents(const QByteArray& target, const QByteArray& bytes,
                    const struct stat* original) {
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temporary = target + kReplacementMark + RandomSuffix();
        // 0666 and the umask give a new file the permissions any new file of the user gets.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0666);
        if (fd < 0 && errno != EEXIST) {
            return errno;
        }
    }
    if (fd < 0) {
        return EEXIST;
    }
    // The lock tells a starting program that this file is in use, not left over.
    errno = 0;
    // The order matters: lock before any data, permissions and contents complete before the rename
    // shows the file under its real name. fchmod ignores the umask, so an original mode of 0664 is
    // kept even where a umask of 022 made the new file 0644.
    const bool done = ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                      (!original || ::fchmod(fd, original->st_mode & 07777) == 0) &&
                      WriteAll(fd, bytes) &&
                      ::rename(temporary.constData(), target.constData()) == 0;
    if (!done) {
        // Saved before the cleanup calls, which may change errno.
        const int error = errno != 0 ? errno : EIO;
        ::unlink(temporary.constData());
        ::close(fd);
        return error;
    }
    DiskSync::Instance().Add(target, fd);
    return 0;
}

void RemoveStaleReplacements(const QByteArray& target) {
    const QByteArray prefix = BaseNameOf(target) + kReplacementMark;
    DIR* folder = ::opendir(FolderOf(target).constData());
    if (!folder) {
        return;
    }
    const int folderFd = ::dirfd(folder);
    while (const dirent* entry = ::readdir(folder)) {
        const QByteArray name(entry->d_name);
        // For "a.ini" the prefix has 15 characters, so only names of exactly 21 qualify.
        if (name.size() != prefix.size() + kSuffixLength || !name.startsWith(prefix)) {
            continue;
        }
        const int fd = ::openat(folderFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        // A writer that is still at work holds its lock; a killed one's lock went with it.
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
        ::close(fd);
    }
    ::closedir(folder);
}

void WaitForDisk() {
    DiskSync::Instance().Wait();
}

} // namespace reelvane::files
