#include "browser/FolderScan.h"

#include <QCollator>
#include <QFile>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <numeric>
#include <system_error>
#include <vector>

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
    fs::directory_iterator it(fs::path(QFile::encodeName(directory).toStdString()), error);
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

QCollator NameCollator() {
    // The C locale (LANG=C.UTF-8 is common) collates by code point and cannot ignore case;
    // English collation is the neutral order users expect there.
    const QLocale locale =
        QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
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
    return Matches(QFile::decodeName(QByteArray(name, qsizetype(length))));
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

QStringList ListMatchingFiles(const QString& directory, const TFileMask& mask) {
    QStringList names;
    ForEachEntry(directory, [&](const char* name, size_t length, const auto& entry) {
        // The name test comes first: the type is then asked only of the few matching names,
        // and for most of them the directory entry already knows it without a stat.
        if (!mask.Matches(name, length))
            return;
        std::error_code error;
        if (entry.is_regular_file(error))
            names.append(QFile::decodeName(QByteArray(name, qsizetype(length))));
    });
    SortNames(names);
    return names;
}

QStringList ListSubdirectories(const QString& directory) {
    QStringList names;
    ForEachEntry(directory, [&](const char* name, size_t length, const auto& entry) {
        std::error_code error;
        if (entry.is_directory(error))
            names.append(QFile::decodeName(QByteArray(name, qsizetype(length))));
    });
    SortNames(names);
    return names;
}

void SortNames(QStringList& names) {
    const QCollator collator = NameCollator();
    // One sort key per name: comparing keys is far cheaper than collating each pair.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(names.size()));
    for (const QString& name : names)
        keys.push_back(collator.sortKey(name));
    std::vector<qsizetype> order(size_t(names.size()));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const int byLocale = keys[size_t(a)].compare(keys[size_t(b)]);
        return byLocale != 0 ? byLocale < 0 : names[a] < names[b];
    });
    QStringList sorted;
    sorted.reserve(names.size());
    for (qsizetype index : order)
        sorted.append(names[index]);
    names = std::move(sorted);
}

} // namespace reelvane
