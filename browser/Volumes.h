#pragma once
// The volumes offered in the drive list: the root file system and the real file systems a user
// mounts under /home, /media, /mnt and /run/media. Parsing is pure so it can be checked against
// sample mount tables.
#include <QString>
#include <functional>
#include <vector>

namespace reelvane {

struct TVolume {
    QString MountPoint; // absolute, no trailing "/" except for the root itself
    QString Name;       // label, else the mount point's last component; "/" for the root
    bool operator==(const TVolume&) const = default;
};

// The file system label of a mount source such as "/dev/sdb1", or an empty string.
using TLabelOf = std::function<QString(const QString& source)>;

// The volumes in the text of a /proc/<pid>/mountinfo file, root first, then in mount order.
// "/" is always present. Pseudo file systems, mounts hidden under a later mount at the same
// place and bind mounts that repeat a listed volume's content are left out.
std::vector<TVolume> ParseMountInfo(const QString& mountInfo, const TLabelOf& labelOf = {});

// The label of a device from /dev/disk/by-label, following links such as /dev/mapper/*.
QString SystemLabelOf(const QString& source);

// The volumes of the running system, from /proc/self/mountinfo.
std::vector<TVolume> ReadVolumes();

// The volumes read on a thread of their own while the application connects to the display
// and the window is built (reading the mount table and the labels takes the drive and the
// directory lists some 0.8 ms): begun by the program entry, taken by the lists made at
// start-up, and let go of once the window shows, so that every later read is a fresh one.
void ReadVolumesAhead();
// The read-ahead's volumes, waiting for them if they are still being read; without a
// read-ahead, ReadVolumes.
std::vector<TVolume> StartupVolumes();
void DropVolumesReadAhead();

// Index of the volume `path` lies on (the longest mount point that is `path` or one of its
// parents), or -1. The path is compared as written after cleaning; links are not followed.
int VolumeOf(const QString& path, const std::vector<TVolume>& volumes);

// Text shown for a volume in the drive list.
QString VolumeCaption(const TVolume& volume);

} // namespace reelvane
