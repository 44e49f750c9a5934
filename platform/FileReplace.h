#pragma once
// Whole-file reads and replacements for small files that must never be left half written.
// Paths are the file system's bytes (platform/FileNames.h).
//
// A replacement writes a new file beside the target under a name of the form
// "<target's name>.reelvane-XXXXXX" and renames it over the target, so a crash or a kill at
// any moment leaves either the old file or the new one, whole. The new file reaches the disk
// (fsync) on a thread of its own right after the rename, so the caller never waits for the
// disk; the program waits for outstanding syncs when it ends.
#include <QByteArray>
#include <sys/stat.h>

namespace reelvane::files {

struct FileRead {
    enum Status {
        Ok,
        Missing,    // no such file
        NotRegular, // a folder, a device, a pipe: nothing a settings file can be
        TooLarge,   // larger than the limit; `bytes` stays empty, `size` says how large
        Failed,     // there, but it cannot be read (permissions, I/O error)
    } status = Missing;
    QByteArray bytes;
    qint64 size = 0;
    int error = 0;       // errno, when Failed
    struct stat info {}; // of the file read, when it was opened
};

// Reads a regular file whole, at most `limit` bytes. Never blocks on a pipe.
FileRead ReadWholeFile(const QByteArray& path, qint64 limit);

// `path` made absolute against the current directory (no other change).
QByteArray AbsolutePath(const QByteArray& path);

// The file a write to `path` lands in: symbolic links followed to their final target, which
// need not exist. Empty for a loop of links.
QByteArray WriteTarget(const QByteArray& path);

// The folder part of a path ("/" for a file in the root).
QByteArray FolderOf(const QByteArray& path);

// Whether the file or folder can be written. One without any write permission bit counts as
// read-only, also for root: that is what a read-only settings file means to its user.
bool IsWritable(const QByteArray& path);

// Replaces the contents of `target` with `bytes`. `original` is the target's status when it
// exists (its permission bits are kept), null for a new file (made with the umask's default).
// 0 when done, else the errno of the step that failed; the target is then unchanged and
// nothing is left behind.
int ReplaceContents(const QByteArray& target, const QByteArray& bytes, const struct stat* original);

// Removes what replacements of `target` left behind when the program was killed between
// writing the new file and renaming it: files of the replacement name pattern beside the
// target that no running writer holds.
void RemoveStaleReplacements(const QByteArray& target);

// Waits until every replacement made so far is on the disk.
void WaitForDisk();

} // namespace reelvane::files
