#include "platform/ProfileFile.h"

#include "platform/Errors.h"
#include "platform/ProfileEdit.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Only the byte interface is used: text stays UTF-8 bytes and Qt converts it. The parser's
// template code is compiled here, so nothing links against Debian's prebuilt copy.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>
#include <map>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

// Reading goes through SimpleIni. Writing does not use SimpleIni's Save: it rewrites the whole
// file in its own layout, drops comments at the end of the file and lines it cannot parse,
// merges repeated sections and collapses repeated keys. A write is therefore a small in-place
// edit of the file's text (platform/ProfileEdit), checked against SimpleIni's reading of the
// result before anything is written.

namespace reelvane {
namespace {

// Larger files are not settings files; reading them would only cost memory.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

// Reads a regular file whole. False when it is missing, not a regular file, too large or
// unreadable.
bool ReadFileBytes(const QString& path, QByteArray& bytes) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    // readAll, not read(limit): the latter reserves the whole limit on every call. The limit
    // is checked again because the file may have grown since it was looked at.
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError && bytes.size() <= kMaxFileBytes;
}

// The file a write lands in: the name made absolute, with symbolic links followed to their
// final target (which may not exist yet). Empty for a loop of links.
QString WriteTarget(const QString& fileName) {
    QFileInfo info(QFileInfo(fileName).absoluteFilePath());
    for (int hops = 0; info.isSymLink(); ++hops) {
        if (hops == 40) {
            return {};
        }
        info.setFile(info.symLinkTarget());
    }
    return info.absoluteFilePath();
}

// A file or folder without any write permission bit is read-only, also for root: that is
// what a read-only settings file means to its user.
bool IsWritablePath(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || (status.st_mode & 0222) == 0) {
        return false;
    }
    return ::access(native.constData(), W_OK) == 0;
}

// Folds names the way the reader compares them: ASCII letters only.
QByteArray FoldAscii(QByteArray name) {
    for (char& c : name) {
        if (c >= 'A' && c <= 'Z') {
            c = char(c - 'A' + 'a');
        }
    }
    return name;
}

bool Load(CSimpleIniA& ini, const QByteArray& text) {
    ini.SetQuotes(true);
    const QByteArray readable = profile::ReadableText(text);
    return ini.LoadData(readable.constData(), std::size_t(readable.size())) >= 0;
}

// Everything a reader can get out of a file: section names and every key's value, with
// names folded the way the reader compares them.
struct Contents {
    std::set<QByteArray> sections;
    std::map<std::pair<QByteArray, QByteArray>, QByteArray> values;
    bool operator==(const Contents&) const = default;
};

bool ReadContents(const QByteArray& text, Contents& contents) {
    CSimpleIniA ini;
    if (!Load(ini, text)) {
        return false;
    }
    CSimpleIniA::TNamesDepend sections;
    ini.GetAllSections(sections);
    for (const auto& section : sections) {
        const QByteArray sectionName = FoldAscii(section.pItem);
        contents.sections.insert(sectionName);
        CSimpleIniA::TNamesDepend keys;
        ini.GetAllKeys(section.pItem, keys);
        for (const auto& key : keys) {
            contents.values[{sectionName, FoldAscii(key.pItem)}] =
                QByteArray(ini.GetValue(section.pItem, key.pItem, ""));
        }
    }
    return true;
}

// True when `after` reads exactly as `before` with the one value set.
bool IsExactlyOneChange(const QByteArray& before, const QByteArray& after,
                        const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    Contents expected;
    Contents actual;
    if (!ReadContents(before, expected) || !ReadContents(after, actual)) {
        return false;
    }
    expected.sections.insert(FoldAscii(section));
    expected.values[{FoldAscii(section), FoldAscii(key)}] = value;
    return expected == actual;
}

} // namespace

TIniFile::TIniFile(QString fileName) : fileName_(std::move(fileName)) {}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    QByteArray text;
    if (!ReadFileBytes(fileName_, text)) {
        return def;
    }
    CSimpleIniA ini;
    if (!Load(ini, text)) {
        return def;
    }
    const char* value =
        ini.GetValue(section.toUtf8().constData(), key.toUtf8().constData(), nullptr);
    return value ? QString::fromUtf8(value) : def;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString fullName = QFileInfo(fileName_).absoluteFilePath();
    auto fail = [&fullName]() {
        throw EIniFileError(("Unable to write to " + fullName).toStdString());
    };
    const QByteArray sectionBytes = section.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    const QByteArray valueBytes = value.toUtf8();
    if (!profile::IsWritableSectionName(sectionBytes) || !profile::IsWritableKeyName(keyBytes) ||
        !profile::IsWritableValue(valueBytes)) {
        fail(); // a line break or NUL would split the line; the file could not read it back
    }

    const QString target = WriteTarget(fileName_);
    if (target.isEmpty()) {
        fail();
    }
    const QFileInfo targetInfo(target);
    // The new text goes to a temporary file beside the target and is renamed over it, so the
    // folder must take a new file and an existing target must itself be writable.
    if (!IsWritablePath(targetInfo.absolutePath())) {
        fail();
    }
    QByteArray before;
    if (targetInfo.exists()) {
        if (!IsWritablePath(target) || !ReadFileBytes(target, before)) {
            fail();
        }
    }

    const QByteArray after =
        profile::SetValue(before, sectionBytes, keyBytes, profile::EncodeValue(valueBytes));
    if (!IsExactlyOneChange(before, after, sectionBytes, keyBytes, valueBytes)) {
        fail(); // never write a file that would read differently anywhere else
    }

    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(after) != after.size() || !file.commit()) {
        fail();
    }
}

} // namespace reelvane
