#pragma once
// Reading one folder for the browser lists: its subfolders, and its files that match a mask.
// A folder that cannot be read gives an empty list; nothing here raises an error.
#include "browser/NameList.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace reelvane {

// A file mask such as "*.avi;*.mov": patterns separated by ";", matched against the whole name
// without regard to case.
class TFileMask {
public:
    explicit TFileMask(const QString& mask);
    bool Matches(const QString& name) const;
    // Same test on a name as the file system gives it (its bytes), without decoding it first.
    bool Matches(const char* name, size_t length) const;

private:
    // "*.ext" patterns with a plain ASCII extension, kept as lower-case ".ext": the common case,
    // tested on the raw bytes so a large folder is not decoded name by name.
    QList<QByteArray> suffixes_;
    QList<QRegularExpression> others_; // every other pattern
};

// Names of the regular files directly in `directory` (links to regular files count) that match
// `mask`, hidden dot files left out, sorted by the user's locale without regard to case.
TNameList ListMatchingFiles(const QString& directory, const TFileMask& mask);

// Names of the subfolders of `directory` (links to folders count), hidden dot folders left out,
// sorted the same way.
TNameList ListSubdirectories(const QString& directory);

// Both of the above from one pass over `directory`.
struct TFolderNames {
    TNameList subfolders;
    TNameList files;
};
TFolderNames ListFolder(const QString& directory, const TFileMask& mask);

// `directory` absolute and clean, with "/" at the end only for "/" itself.
QString NormalFolderPath(const QString& directory);

// The process's current directory, its bytes kept (QDir::currentPath would lose a name that
// is not UTF-8); "/" when it cannot be read.
QString CurrentDirectoryPath();

} // namespace reelvane
