#include "browser/Volumes.h"

#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <future>
#include <mutex>
#include <system_error>

namespace reelvane {
namespace {

// One line of a mount table, with the fields the volume rules need.
struct MountEntry {
    QString device;     // major:minor; equal on every mount of one file system
    QString root;       // the folder of the file system shown at the mount point
    QString mountPoint; // where it is shown
    QString fsType;
    QString source;
};

// mountinfo writes space, tab, newline and backslash in paths as \ooo octal escapes, and
// every other byte as it is: a path's bytes are kept as platform/FileNames.h keeps them.
QString Unescape(const QString& field) {
    if (!field.contains(QLatin1Char('\\'))) {
        return field;
    }
    QByteArray out;
    const QByteArray in = PathToBytes(field);
    for (qsizetype i = 0; i < in.size(); ++i) {
        const auto isOctal = [&](qsizetype at) { return in[at] >= '0' && in[at] <= '7'; };
        if (in[i] == '\\' && i + 3 < in.size() && isOctal(i + 1) && isOctal(i + 2) &&
            isOctal(i + 3)) {
            out.append(
                char(((in[i + 1] - '0') << 6) | ((in[i + 2] - '0') << 3) | (in[i + 3] - '0')));
            i += 3;
            continue;
        }
        out.append(in[i]);
    }
    return PathFromBytes(out);
}

bool ParseLine(const QString& line, MountEntry& entry) {
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Six fixed fields, optional tagged fields, "-", then type, source and options.
    const qsizetype separator = fields.indexOf(QStringLiteral("-"), 6);
    if (fields.size() < 7 || separator < 0 || separator + 2 >= fields.size()) {
        return false;
    }
    entry.device = fields[2];
    entry.root = Unescape(fields[3]);
    entry.mountPoint = QDir::cleanPath(Unescape(fields[4]));
    entry.fsType = fields[separator + 1];
    entry.source = Unescape(fields[separator + 2]);
    return entry.mountPoint.startsWith(QLatin1Char('/'));
}

// File systems that hold no user files, and placeholders that are not mounted yet (autofs).
// overlay is accepted only as the root, where containers put it.
bool IsPseudo(const QString& fsType) {
    static const QSet<QString> pseudo = {
        QStringLiteral("proc"),        QStringLiteral("sysfs"),
        QStringLiteral("tmpfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),      QStringLiteral("ramfs"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),
        QStringLiteral("securityfs"),  QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),     QStringLiteral("configfs"),
        QStringLiteral("fusectl"),     QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),   QStringLiteral("pstore"),
        QStringLiteral("bpf"),         QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),
        QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs"),
        QStringLiteral("selinuxfs"),   QStringLiteral("nfsd"),
        QStringLiteral("overlay"),     QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs"),
    };
    return pseudo.contains(fsType);
}

bool IsAtOrUnder(const QString& path, const QString& folder) {
    if (folder == QLatin1String("/")) {
        return path.startsWith(QLatin1Char('/'));
    }
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Mounts inside hidden folders (document portals, caches under a home) are the desktop's
// plumbing, not places a user picks.
bool InUserPlace(const QString& mountPoint) {
    if (mountPoint.contains(QLatin1String("/."))) {
        return false;
    }
    static const QStringList places = {QStringLiteral("/home"), QStringLiteral("/media"),
                                       QStringLiteral("/mnt"), QStringLiteral("/run/media")};
    for (const QString& place : places) {
        if (IsAtOrUnder(mountPoint, place)) {
            return true;
        }
    }
    return false;
}

QString NameOf(const MountEntry& entry, const TLabelOf& labelOf) {
    if (entry.mountPoint == QLatin1String("/")) {
        return entry.mountPoint;
    }
    const QString label = labelOf ? labelOf(entry.source) : QString();
    if (!label.isEmpty()) {
        return label;
    }
    return entry.mountPoint.section(QLatin1Char('/'), -1);
}

} // namespace

std::vector<TVolume> ParseMountInfo(const QString& mountInfo, const TLabelOf& labelOf) {
    // A later mount at the same place hides the earlier one; keep the visible one.
    std::vector<MountEntry> mounts;
    QHash<QString, size_t> byMountPoint;
    for (const QString& line : mountInfo.split(QLatin1Char('\n'))) {
        MountEntry entry;
        if (!ParseLine(line, entry)) {
            continue;
        }
        if (auto it = byMountPoint.find(entry.mountPoint); it != byMountPoint.end()) {
            mounts[*it].mountPoint.clear();
        }
        byMountPoint.insert(entry.mountPoint, mounts.size());
        mounts.push_back(entry);
    }

    std::vector<MountEntry> candidates;
    if (auto it = byMountPoint.find(QStringLiteral("/")); it != byMountPoint.end()) {
        candidates.push_back(mounts[*it]);
    } else {
        candidates.push_back({QString(), QStringLiteral("/"), QStringLiteral("/"), {}, {}});
    }
    for (const MountEntry& entry : mounts) {
        if (!entry.mountPoint.isEmpty() && entry.mountPoint != QLatin1String("/") &&
            InUserPlace(entry.mountPoint) && !IsPseudo(entry.fsType)) {
            candidates.push_back(entry);
        }
    }

    // A bind mount shows a folder of a file system that is already listed: drop it when
    // another listed mount of the same file system shows that folder or one above it.
    std::vector<TVolume> volumes;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const MountEntry& entry = candidates[i];
        bool repeated = false;
        for (size_t j = 0; j < candidates.size() && !repeated && i != 0; ++j) {
            const MountEntry& other = candidates[j];
            if (j == i || other.device.isEmpty() || other.device != entry.device) {
                continue;
            }
            repeated = other.root == entry.root ? j < i : IsAtOrUnder(entry.root, other.root);
        }
        if (!repeated) {
            volumes.push_back({entry.mountPoint, NameOf(entry, labelOf)});
        }
    }
    return volumes;
}

QString SystemLabelOf(const QString& source) {
    if (!source.startsWith(QLatin1String("/dev/"))) {
        return {};
    }
    const QString device = QFileInfo(source).canonicalFilePath();
    if (device.isEmpty()) {
        return {};
    }
    const QDir byLabel(QStringLiteral("/dev/disk/by-label"));
    for (const QFileInfo& link : byLabel.entryInfoList(QDir::System | QDir::Files)) {
        if (link.canonicalFilePath() != device) {
            continue;
        }
        // udev writes unsafe characters of a label as \xHH.
        QByteArray name = QFile::encodeName(link.fileName());
        QByteArray label;
        for (qsizetype i = 0; i < name.size(); ++i) {
            if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x') {
                bool ok = false;
                const int value = name.mid(i + 2, 2).toInt(&ok, 16);
                if (ok) {
                    label.append(char(value));
                    i += 3;
                    continue;
                }
            }
            label.append(name[i]);
        }
        return QString::fromUtf8(label);
    }
    return {};
}

std::vector<TVolume> ReadVolumes() {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    // Without a mount table the root is still there to browse.
    if (!file.open(QIODevice::ReadOnly)) {
        return ParseMountInfo(QString());
    }
    return ParseMountInfo(PathFromBytes(file.readAll()), SystemLabelOf);
}

namespace {

struct VolumesAhead {
    std::mutex mutex;
    std::shared_future<std::vector<TVolume>> volumes;
};

VolumesAhead& TheVolumesAhead() {
    static VolumesAhead ahead;
    return ahead;
}

} // namespace

void ReadVolumesAhead() {
    VolumesAhead& ahead = TheVolumesAhead();
    std::lock_guard lock(ahead.mutex);
    if (ahead.volumes.valid()) {
        return;
    }
    try {
        ahead.volumes = std::async(std::launch::async, ReadVolumes).share();
    } catch (const std::system_error&) {
        // No thread to spare: the lists read the volumes themselves, as without a read-ahead.
    }
}

std::vector<TVolume> StartupVolumes() {
    std::shared_future<std::vector<TVolume>> volumes;
    {
        VolumesAhead& ahead = TheVolumesAhead();
        std::lock_guard lock(ahead.mutex);
        volumes = ahead.volumes;
    }
    return volumes.valid() ? volumes.get() : ReadVolumes();
}

void DropVolumesReadAhead() {
    std::shared_future<std::vector<TVolume>> dropped;
    VolumesAhead& ahead = TheVolumesAhead();
    std::lock_guard lock(ahead.mutex);
    dropped = std::move(ahead.volumes); // let go of outside the lock
}

int VolumeOf(const QString& path, const std::vector<TVolume>& volumes) {
    const QString cleaned = QDir::cleanPath(path);
    int best = -1;
    for (size_t i = 0; i < volumes.size(); ++i) {
        const QString& mountPoint = volumes[i].MountPoint;
        if (IsAtOrUnder(cleaned, mountPoint) &&
            (best < 0 || mountPoint.size() > volumes[size_t(best)].MountPoint.size())) {
            best = int(i);
        }
    }
    return best;
}

QString VolumeCaption(const TVolume& volume) {
    if (volume.Name == volume.MountPoint) {
        return ReadableName(volume.MountPoint);
    }
    return ReadableName(volume.Name) + QStringLiteral(" (") + ReadableName(volume.MountPoint) +
           QLatin1Char(')');
}

} // namespace reelvane
