/*
 * Checks how the text of a mount table becomes the list of volumes offered to the user, and how a
 * path is assigned to one of them. ParseMountInfo is given fixed tables and a label lookup, so
 * those results do not depend on the machine; only the last test reads the live table. The root
 * comes first in the expected lists, even for an empty or unusable table. VolumeOf answers with an
 * index into such a list, or -1 when no volume holds the path.
 */
#include "browser/Volumes.h"
#include "platform/FileNames.h"

#include <gtest/gtest.h>

using namespace reelvane;

namespace {

// A desktop: root and /home on their own partitions, a USB stick with a space in its mount
// point, a CD, and the usual pseudo file systems, placeholders and bind mounts around them.
const char* const kDesktop =
    "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
    "23 28 0:22 / /sys rw,relatime - sysfs sysfs rw\n"
    "28 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "40 28 8:3 / /home rw,relatime shared:2 - ext4 /dev/sda3 rw\n"
    "41 28 0:40 / /run/user/1000 rw - tmpfs tmpfs rw\n"
    "42 28 8:17 / /run/media/ann/USB\\040STICK rw shared:3 - vfat /dev/sdb1 rw\n"
    "43 28 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro\n"
    "44 28 0:41 / /mnt/ram rw - tmpfs tmpfs rw\n"
    "45 28 0:42 / /mnt/net rw - autofs systemd-1 rw\n"
    "46 28 8:3 /ann/films /mnt/films rw - ext4 /dev/sda3 rw\n"
    "47 28 8:2 /srv/clips /media/clips rw - ext4 /dev/sda2 rw\n"
    "48 28 0:43 / /srv/data rw - ext4 /dev/sdc1 rw\n"
    "not a mount line\n"
    "50 40 0:45 / /home/ann/.cache/doc rw - fuse.sshfs host:/x rw\n"
    "49 28 0:44 / /mnt/cd\\134backup rw - udf /dev/sr1 rw\n";

// Root and home as subvolumes of one btrfs file system, and a whole-disk bind duplicate.
const char* const kBtrfs = "28 1 0:30 /@ / rw - btrfs /dev/nvme0n1p2 rw,subvol=/@\n"
                           "29 28 0:30 /@home /home rw - btrfs /dev/nvme0n1p2 rw,subvol=/@home\n"
                           "30 28 8:17 / /mnt/usb rw - exfat /dev/sdb1 rw\n"
                           "31 28 8:17 / /media/usb-again rw - exfat /dev/sdb1 rw\n";

// A container: overlay root, a second mount stacked over /mnt/disk.
const char* const kContainer = "500 400 0:50 / / rw - overlay overlay rw,lowerdir=/x\n"
                               "501 500 0:51 / /mnt/disk rw - overlay overlay rw\n"
                               "502 500 8:33 / /mnt/stacked rw - ext4 /dev/sdc1 rw\n"
                               "503 500 8:49 / /mnt/stacked rw - xfs /dev/sdd1 rw\n";

} // namespace

TEST(Volumes, ParsesMountTables) {
    // Only the CD has a label, which then serves as its name; an empty label falls back to the
    // last part of the mount point, or to / for the root.
    const TLabelOf labels = [](const QString& source) {
        return source == QLatin1String("/dev/sr0") ? QStringLiteral("MOVIES 1996") : QString();
    };
    struct Case {
        const char* text;
        std::vector<TVolume> expected;
    };
    // Octal escapes are decoded: \040 becomes a space and \134 a backslash. The btrfs subvolumes
    // both stay although their fourth field is not /, while the second mount of device 8:17 is
    // dropped as a duplicate. Of the two mounts stacked on /mnt/stacked a single entry remains.
    const Case cases[] = {
        {kDesktop,
         {{"/", "/"},
          {"/home", "home"},
          {"/run/media/ann/USB STICK", "USB STICK"},
          {"/media/cdrom", "MOVIES 1996"},
          {"/mnt/cd\\backup", "cd\\backup"}}},
        {kBtrfs, {{"/", "/"}, {"/home", "home"}, {"/mnt/usb", "usb"}}},
        {kContainer, {{"/", "/"}, {"/mnt/stacked", "stacked"}}},
        {"", {{"/", "/"}}},
        {"garbage\n1 2 3\n", {{"/", "/"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseMountInfo(QString::fromUtf8(c.text), labels), c.expected) << c.text;
    }
}

TEST(Volumes, VolumeOfTakesTheLongestMountPointAtAFolderBoundary) {
    // The longest match wins regardless of position: for /mnt/usb/inner/x index 2 beats both 1 and
    // 0.
    const std::vector<TVolume> volumes = {
        {"/", "/"}, {"/mnt/usb", "usb"}, {"/mnt/usb/inner", "inner"}, {"/home", "home"}};
    // /mnt/usbstick and /homeless merely begin with the letters of a mount point, so they fall to
    // the root. The .. parts are resolved before matching, which turns /home/ann/../../mnt/usb/x
    // into /mnt/usb/x. A relative path belongs to no volume, even with / in the list.
    const std::pair<const char*, int> cases[] = {
        {"/", 0},
        {"/etc", 0},
        {"/mnt", 0},
        {"/mnt/usb", 1},
        {"/mnt/usb/", 1},
        {"/mnt/usb/films", 1},
        {"/mnt/usbstick", 0},
        {"/mnt/usb/inner/x", 2},
        {"/home/ann/../../mnt/usb/x", 1},
        {"/homeless", 0},
        {"relative/path", -1},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(VolumeOf(QString::fromUtf8(path), volumes), expected) << path;
    }
    EXPECT_EQ(VolumeOf("/mnt/usb/x", {{"/mnt/usb", "usb"}}), 0);
    // Without a root entry nothing catches the remaining paths, so the answer is -1 and not the
    // first volume.
    EXPECT_EQ(VolumeOf("/etc", {{"/mnt/usb", "usb"}}), -1);
}

TEST(Volumes, CaptionShowsNameAndMountPoint) {
    // The root's name and mount point are both /, and the caption shows that once instead of "/
    // (/)".
    EXPECT_EQ(VolumeCaption({"/", "/"}), "/");
    EXPECT_EQ(VolumeCaption({"/media/cdrom", "MOVIES"}), "MOVIES (/media/cdrom)");
}

TEST(Volumes, MountPointsThatAreNotUtf8KeepTheirBytes) {
    // A stick whose folder name was written in Latin-1, with an escaped space.
    const QByteArray table("28 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                           "42 28 8:17 / /media/cl\xE9\\040usb rw - vfat /dev/sdb1 rw\n");
    // PathFromBytes carries the byte E9 through the QString, so PathToBytes can give it back
    // below; the caption shows it as é.
    const std::vector<TVolume> volumes = ParseMountInfo(PathFromBytes(table));
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(PathToBytes(volumes[1].MountPoint), QByteArray("/media/cl\xE9 usb"));
    EXPECT_EQ(VolumeCaption(volumes[1]), QString::fromUtf8("clé usb (/media/clé usb)"));
}

TEST(Volumes, SystemTableAlwaysHasTheRootFirst) {
    const std::vector<TVolume> volumes = ReadVolumes();
    ASSERT_FALSE(volumes.empty());
    EXPECT_EQ(volumes.front().MountPoint, "/");
}
