#include "browser/FolderScan.h"

#include "platform/FileNames.h"

#include <cstring>
#include <dirent.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>

namespace reelvane {
namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool IsPlainAscii(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || c == QLatin1Char('*') || c == QLatin1Char('?') ||
            c == QLatin1Char('[')) {
            return false;
        }
    }
    return true;
}

// What an entry is, its symbolic links followed, as a file manager shows it.
enum class EntryKind { File, Folder, Other };

// Calls `visit(name, length, kind)` for every entry of `directory` except hidden ones; `kind()`
// tells what the entry is, from the directory entry itself when it knows, else by a stat.
// Errors end the walk quietly: an unreadable folder simply has no entries. The entries are
// read with readdir, not std::filesystem, which builds a path for each of them and takes twice
// as long over a folder of many thousand files.
template <typename Visit> void ForEachEntry(const QString& directory, Visit visit) {
    DIR* folder = opendir(FsPath(directory).c_str());
    if (folder == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(folder)) {
        const char* name = entry->d_name;
        const size_t length = std::strlen(name);
        if (length == 0 || name[0] == '.') {
            continue;
        }
        auto kind = [&] {
            switch (entry->d_type) {
            case DT_REG:
                return EntryKind::File;
            case DT_DIR:
                return EntryKind::Folder;
            case DT_LNK:
            case DT_UNKNOWN: {
                struct stat status {};
                if (fstatat(dirfd(folder), name, &status, 0) != 0) {
                    return EntryKind::Other; // a dangling link, or gone meanwhile
                }
                return S_ISREG(status.st_mode)   ? EntryKind::File
                       : S_ISDIR(status.st_mode) ? EntryKind::Folder
                                                 : EntryKind::Other;
            }
            default:
                return EntryKind::Other;
            }
        };
        visit(name, length, kind);
    }
    closedir(folder);
}

} // namespace

TFileMask::TFileMask(const QString& mask) {
    for (const QString& part : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty()) {
            continue;
        }
        if (pattern.startsWith(QLatin1String("*.")) && IsPlainAscii(pattern.mid(1))) {
            suffixes_.append(pattern.mid(1).toLower().toLatin1());
        } else {
            others_.append(
                QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                   QRegularExpression::CaseInsensitiveOption));
        }
    }
}

bool TFileMask::Matches(const char* name, size_t length) const {
    for (const QByteArray& suffix : suffixes_) {
        const size_t size = size_t(suffix.size());
        if (length < size) {
            continue;
        }
        const char* tail = name + (length - size);
        bool same = true;
        for (size_t i = 0; i < size && same; ++i) {
            same = AsciiLower(tail[i]) == suffix[qsizetype(i)];
        }
        if (same) {
            return true;
        }
    }
    if (others_.isEmpty()) {
        return false;
    }
    // The patterns are text: a name that is not UTF-8 is matched as it reads.
    return Matches(ReadableName(PathFromBytes(QByteArray(name, qsizetype(length)))));
}

bool TFileMask::Matches(const QString& name) const {
    for (const QByteArray& suffix : suffixes_) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) {
            return true;
        }
    }
    for (const QRegularExpression& pattern : others_) {
        if (pattern.match(name).hasMatch()) {
            return true;
        }
    }
    return false;
}

TNameList ListMatchingFiles(const QString& directory, const TFileMask& mask) {
    TNameList names;
    ForEachEntry(directory, [&](const char* name, size_t length, const auto& kind) {
        // The name test comes first: the type is then asked only of the few matching names,
        // and for most of them the directory entry already knows it without a stat.
        if (mask.Matches(name, length) && kind() == EntryKind::File) {
            names.Append(QByteArrayView(name, qsizetype(length)));
        }
    });
    names.Sort();
    return names;
}

TNameList ListSubdirectories(const QString& directory) {
    TNameList names;
    ForEachEntry(directory, [&](const char* name, size_t length, const auto& kind) {
        if (kind() == EntryKind::Folder) {
            names.Append(QByteArrayView(name, qsizetype(length)));
        }
    });
    names.Sort();
    return names;
}

TFolderNames ListFolder(const QString& directory, const TFileMask& mask) {
    TFolderNames names;
    ForEachEntry(directory, [&](const char* name, size_t length, const auto& kind) {
        const EntryKind entry = kind();
        if (entry == EntryKind::Folder) {
            names.subfolders.Append(QByteArrayView(name, qsizetype(length)));
        } else if (entry == EntryKind::File && mask.Matches(name, length)) {
            names.files.Append(QByteArrayView(name, qsizetype(length)));
        }
    });
    names.subfolders.Sort();
    names.files.Sort();
    return names;
}

QString NormalFolderPath(const QString& directory) {
    std::error_code error;
    std::filesystem::path path = std::filesystem::absolute(FsPath(directory), error);
    if (error) {
        path = FsPath(directory);
    }
    path = path.lexically_normal();
    if (path.has_relative_path() && !path.has_filename()) {
        path = path.parent_path(); // "/a/b/" names "/a/b"
    }
    return PathFromFs(path);
}

QString CurrentDirectoryPath() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? QStringLiteral("/") : PathFromFs(current);
}

} // namespace reelvane
