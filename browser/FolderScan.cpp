#include "browser/FolderScan.h"

#include "platform/FileNames.h"

#include <filesystem>
#include <system_error>

namespace reelvane {
namespace {

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool IsPlainAscii(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80 || c == QLatin1Char('*') || c == QLatin1Char('?') ||
            c == QLatin1Char('['))
            return false;
    }
    return true;
}

// Calls `visit(name, length, entry)` for every entry of `directory` except hidden ones. Errors
// end the walk quietly: an unreadable folder simply has no entries.
template <typename Visit> void ForEachEntry(const QString& directory, Visit visit) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it(FsPath(directory), error);
    for (const fs::directory_iterator end; !error && it != end; it.increment(error)) {
        const std::string& path = it->path().native();
        const size_t slash = path.rfind('/');
        const char* name = path.c_str() + (slash == std::string::npos ? 0 : slash + 1);
        const size_t length = path.size() - size_t(name - path.c_str());
        if (length == 0 || name[0] == '.')
            continue;
        visit(name, length, *it);
    }
}

} // namespace

TFileMask::TFileMask(const QString& mask) {
    for (const QString& part : mask.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString pattern = part.trimmed();
        if (pattern.isEmpty())
            continue;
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
        if (length < size)
            continue;
        const char* tail = name + (length - size);
        bool same = true;
        for (size_t i = 0; i < size && same; ++i)
            same = AsciiLower(tail[i]) == suffix[qsizetype(i)];
        if (same)
            return true;
    }
    if (others_.isEmpty())
        return false;
    // The patterns are text: a name that is not UTF-8 is matched as it reads.
    return Matches(ReadableName(PathFromBytes(QByteArray(name, qsizetype(length)))));
}

bool TFileMask::Matches(const QString& name) const {
    for (const QByteArray& suffix : suffixes_) {
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    }
    for (const QRegularExpression& pattern : others_) {
        if (pattern.match(name).hasMatch())
            return true;
    }
    return false;
}

TNameList ListMatchingFiles(const QString& directory, const TFileMask& mask) {
    TNameList names;
    ForEachEntry(directory, [&](const char* name, size_t length, const auto& entry) {
        // The name test comes first: the type is then asked only of the few matching names,
        // and for most of them the directory entry already knows it without a stat.
        if (!mask.Matches(name, length))
            return;
        std::error_code error;
        if (entry.is_regular_file(error))
            names.Append(QByteArrayView(name, qsizetype(length)));
    });
    names.Sort();
    return names;
}

TNameList ListSubdirectories(const QString& directory) {
    TNameList names;
    ForEachEntry(directory, [&](const char* name, size_t length, const auto& entry) {
        std::error_code error;
        if (entry.is_directory(error))
            names.Append(QByteArrayView(name, qsizetype(length)));
    });
    names.Sort();
    return names;
}

QString CurrentDirectoryPath() {
    std::error_code error;
    const std::filesystem::path current = std::filesystem::current_path(error);
    return error ? QStringLiteral("/") : PathFromFs(current);
}

} // namespace reelvane
