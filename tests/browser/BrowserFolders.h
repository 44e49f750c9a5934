#pragma once
// Building real folders for the browser tests.
#include "platform/FileNames.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>

// Readable test failures for names and name lists.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace reelvane::test {

// Creates empty files and folders under `root`; names ending in "/" are folders. Names are
// paths as platform/FileNames.h keeps them, so a name may carry bytes that are not UTF-8.
inline void MakeEntries(const QString& root, const QStringList& names) {
    namespace fs = std::filesystem;
    for (const QString& name : names) {
        const fs::path path = reelvane::FsPath(root + QLatin1Char('/') + name);
        std::error_code error;
        if (name.endsWith(QLatin1Char('/'))) {
            fs::create_directories(path, error);
            ASSERT_TRUE(fs::is_directory(path)) << path;
        } else {
            fs::create_directories(path.parent_path(), error);
            std::ofstream file(path);
            ASSERT_TRUE(file.is_open()) << path;
        }
    }
}

// A name given as the file system's bytes, e.g. Latin1("caf\xE9.avi").
inline QString Latin1(const char* bytes) {
    return reelvane::PathFromBytes(QByteArray(bytes));
}

} // namespace reelvane::test
