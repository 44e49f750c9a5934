#pragma once
// Building real folders for the browser tests.
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <ostream>

// Readable test failures for names and name lists.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace reelvane::test {

// Creates empty files and folders under `root`; names ending in "/" are folders.
inline void MakeEntries(const QString& root, const QStringList& names) {
    for (const QString& name : names) {
        const QString path = root + QLatin1Char('/') + name;
        if (name.endsWith(QLatin1Char('/'))) {
            ASSERT_TRUE(QDir().mkpath(path)) << path.toStdString();
        } else {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        }
    }
}

} // namespace reelvane::test
