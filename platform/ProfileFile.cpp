#include "platform/ProfileFile.h"

#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/FileReplace.h"
#include "platform/ProfileEdit.h"
#include "platform/ProfileScan.h"
#include "platform/ProfileText.h"

#include <sys/stat.h>

#include <cstring>
#include <utility>

// The file is read whole and scanned by our own reader (platform/ProfileScan), which follows
// SimpleIni's reading rules exactly: SimpleIni's parser allocates for every line and takes
// about 165 ms for a file of 200,000 sections, far more than a click may cost. A write is a
// small in-place edit of the text (platform/ProfileEdit), checked by reading the edited lines
// again before anything is written.

namespace reelvane {

// The text of one access. Its index is built at the first read; after a write the entry just
// written is known, so reading it back costs no pass over the text.
struct TIniFile::Snapshot {
    struct Written {
        QByteArray section;
        QByteArray key;
        profile::Item entry;
    };

    Snapshot() = default; // no file
    explicit Snapshot(profile::Text read) : exists(true), text(std::move(read)) {}
    Snapshot(profile::Text written, QByteArray section, QByteArray key, profile::Item entry)
        : exists(true), text(std::move(written)),
          written(Written{std::move(section), std::move(key), entry}) {}
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

    std::optional<profile::Item> Find(const QByteArray& section, const QByteArray& key) const {
        if (written && profile::SameName(written->section, section) &&
            profile::SameName(written->key, key)) {
            return written->entry;
        }
        if (!index) {
            index.emplace(text.text);
        }
        return index->Find(section, key);
    }

    bool exists = false;
    profile::Text text;
    std::optional<Written> written;
    mutable std::optional<profile::SectionIndex> index; // of `text`, which it points into
};

namespace {

QString FullName(const QString& fileName) {
    return PathFromBytes(files::AbsolutePath(PathToBytes(fileName)));
}

[[noreturn]] void Refuse(const char* what, const QString& fullName, const QString& reason) {
    QString message = QLatin1String(what) + ReadableName(fullName);
    if (!reason.isEmpty()) {
        message += QStringLiteral(": ") + reason;
    }
    throw EIniFileError(message.toStdString());
}

QString SystemReason(int error) {
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QString();
}

// Why a settings file cannot be written at `requested` (its own name; `target` is where its
// links lead, empty for a loop of links), as the end of "Unable to write to NAME: ...".
QString WhyNotWritable(const QByteArray& requested, const QByteArray& target) {
    struct stat own {};
    const bool link = ::lstat(requested.constData(), &own) == 0 && S_ISLNK(own.st_mode);
    struct stat info {};
    if (target.isEmpty()) {
        return QStringLiteral("it is a link that leads round in a loop");
    }
    if (::stat(target.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return QStringLiteral("it is a directory");
        }
        if (!S_ISREG(info.st_mode)) {
            return QStringLiteral("it is not a regular file");
        }
        if (!files::IsWritable(target)) {
            return QStringLiteral("it is read-only");
        }
    }
    const QByteArray folder = files::FolderOf(target);
    if (::stat(folder.constData(), &info) != 0) {
        return link ? QStringLiteral("it is a link to nothing")
                    : QStringLiteral("its folder does not exist");
    }
    if (!files::IsWritable(folder)) {
        return QStringLiteral("its folder is read-only");
    }
    return {};
}

} // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

TIniFile::~TIniFile() = default;

const TIniFile::Snapshot& TIniFile::Load() const {
    if (snapshot_) {
        return *snapshot_;
    }
    const files::FileRead read =
        files::ReadWholeFile(PathToBytes(fileName_), profile::kMaxSettingsFileBytes);
    switch (read.status) {
    case files::FileRead::Missing:
    case files::FileRead::NotRegular:
        snapshot_ = std::make_unique<const Snapshot>();
        break;
    case files::FileRead::TooLarge:
        Refuse("Unable to read ", FullName(fileName_), profile::TooLargeProblem(read.size));
    case files::FileRead::Failed:
        Refuse("Unable to read ", FullName(fileName_), SystemReason(read.error));
    case files::FileRead::Ok: {
        profile::Decoded decoded = profile::DecodeText(read.bytes);
        if (!decoded.text) {
            Refuse("Unable to read ", FullName(fileName_), decoded.problem);
        }
        snapshot_ = std::make_unique<const Snapshot>(std::move(*decoded.text));
        break;
    }
    }
    return *snapshot_;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Snapshot& snapshot = Load();
    if (!snapshot.exists) {
        return def;
    }
    const std::optional<profile::Item> entry =
        snapshot.Find(PathToBytes(section), PathToBytes(key));
    if (!entry) {
        return def;
    }
    const QByteArrayView text(snapshot.text.text);
    return PathFromBytes(
        profile::Unquoted(text.sliced(entry->value.begin, entry->value.size())).toByteArray());
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString fullName = FullName(fileName_);
    auto refuse = [&fullName](const QString& reason = QString()) {
        Refuse("Unable to write to ", fullName, reason);
    };
    const QByteArray sectionBytes = PathToBytes(section);
    const QByteArray keyBytes = PathToBytes(key);
    const QByteArray valueBytes = PathToBytes(value);
    if (!profile::IsWritableSectionName(sectionBytes) || !profile::IsWritableKeyName(keyBytes)) {
        refuse();
    }
    if (!profile::IsWritableValue(valueBytes)) {
        // The file could not read such a value back: it would end the line there.
        refuse(valueBytes.contains('\0')
                   ? QStringLiteral("the value holds a NUL character, which a settings file "
                                    "cannot keep")
                   : QStringLiteral("the value holds a line break, which a settings file "
                                    "cannot keep"));
    }

    // The new text goes to a temporary file beside the target and is renamed over it, so the
    // folder must take a new file and an existing target must itself be writable.
    const QByteArray target = files::WriteTarget(PathToBytes(fullName));
    if (target.isEmpty() || !files::IsWritable(files::FolderOf(target))) {
        refuse(WhyNotWritable(PathToBytes(fullName), target));
    }
    const files::FileRead read = files::ReadWholeFile(target, profile::kMaxSettingsFileBytes);
    const bool exists = read.status != files::FileRead::Missing;
    profile::Text before;
    if (exists) {
        if (read.status == files::FileRead::NotRegular || !files::IsWritable(target)) {
            refuse(WhyNotWritable(PathToBytes(fullName), target));
        }
        if (read.status == files::FileRead::TooLarge) {
            refuse(profile::TooLargeProblem(read.size));
        }
        if (read.status != files::FileRead::Ok) {
            refuse(SystemReason(read.error));
        }
        profile::Decoded decoded = profile::DecodeText(read.bytes);
        if (!decoded.text) {
            refuse(decoded.problem);
        }
        before = std::move(*decoded.text);
    }

    const profile::Placement placement = profile::Locate(before.text, sectionBytes, keyBytes);
    const profile::Edit edit = profile::SetValue(before.text, placement, sectionBytes, keyBytes,
                                                 profile::EncodeValue(valueBytes));
    profile::Text after{profile::Applied(before.text, edit), before.encoding};
    const std::optional<profile::Item> written = profile::CheckOneChange(
        before.text, placement, after.text, edit, sectionBytes, keyBytes, valueBytes);
    if (!written) {
        refuse(); // never write a file that would read differently anywhere else
    }
    const std::optional<QByteArray> bytes = profile::EncodeText(after);
    if (!bytes) {
        refuse(QStringLiteral("the value cannot be written in this UTF-16 file"));
    }
    if (bytes->size() > profile::kMaxSettingsFileBytes) {
        refuse(profile::TooLargeProblem(bytes->size())); // it could not be read again
    }
    if (!exists || *bytes != read.bytes) {
        if (const int error =
                files::ReplaceContents(target, *bytes, exists ? &read.info : nullptr)) {
            refuse(SystemReason(error));
        }
    }
    snapshot_ =
        std::make_unique<const Snapshot>(std::move(after), sectionBytes, keyBytes, *written);
}

void TIniFile::RemoveStaleTemporaryFiles(const QString& fileName) {
    const QByteArray target = files::WriteTarget(PathToBytes(fileName));
    if (!target.isEmpty()) {
        files::RemoveStaleReplacements(target);
    }
}

} // namespace reelvane
