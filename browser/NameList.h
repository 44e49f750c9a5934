#pragma once
// The names of one folder's entries, kept as the file system gives them: the bytes of every
// name back to back in one buffer, with the offset where each begins. A folder of 100,000
// files costs little more than its names' own bytes, and each name comes back exactly, also
// when it is not valid UTF-8.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace reelvane {

class TNameList {
public:
    // Adds a name given as the file system's bytes.
    void Append(QByteArrayView bytes);

    qsizetype Count() const { return qsizetype(starts_.size()); }
    bool IsEmpty() const { return starts_.empty(); }

    QByteArrayView Bytes(qsizetype index) const;
    // The name as a path component: its bytes kept exactly (see platform/FileNames.h).
    QString Name(qsizetype index) const;
    // The name as a person reads it.
    QString ReadableName(qsizetype index) const;
    // Every name, as Name gives it.
    QStringList Names() const;

    // Orders the names by the user's locale without regard to case, as each reads; names that
    // read the same keep a fixed order, by their bytes.
    void Sort();

private:
    qsizetype End(qsizetype index) const;

    QByteArray bytes_;
    std::vector<uint32_t> starts_;
};

} // namespace reelvane
