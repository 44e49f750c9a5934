/*
 * Makes an AVI file look as if it had no index, editing it in place. After a check of the RIFF
 * header, a recursive walk over the chunks relabels the index chunks as JUNK and clears the main
 * header's index flag. No byte moves, so chunk sizes and positions stay valid. A failure partway
 * leaves the earlier edits in the file.
 */
#include "support/AviIndex.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace reelvane::test {

namespace {

constexpr quint32 kHasIndex = 0x10; // AVIF_HASINDEX in the main header's flags
constexpr qint64 kFlagsOffset = 12; // the flags' place in the avih chunk's data

class Walker {
public:
    explicit Walker(QFile& file) : file_(file) {}

    // Walks the chunks in [begin, end); false on a read or write failure.
    bool Walk(qint64 begin, qint64 end) {
        qint64 at = begin;
        while (at + 8 <= end) {
            char header[12];
            if (!ReadAt(at, header, 8)) {
                return false;
            }
            const QByteArray tag(header, 4);
            const qint64 size = qFromLittleEndian<quint32>(header + 4);
            if (tag == "RIFF" || tag == "LIST") {
                // A list's children start after its tag, size and four-byte type; the minimum
                // keeps a list with an overlong size inside its parent.
                if (!Walk(at + 12, std::min(end, at + 8 + size))) {
                    return false;
                }
            } else if (tag == "idx1" || tag == "indx" || (tag.startsWith("ix") && tag != "ix")) {
                // Only the tag changes; the size stays, so readers skip the old index as filler.
                if (!WriteAt(at, "JUNK", 4)) {
                    return false;
                }
            } else if (tag == "avih" && size >= kFlagsOffset + 4) {
                char flags[4];
                if (!ReadAt(at + 8 + kFlagsOffset, flags, 4)) {
                    return false;
                }
                // Clears one bit and keeps the others: 0x910 becomes 0x900.
                qToLittleEndian<quint32>(qFromLittleEndian<quint32>(flags) & ~kHasIndex, flags);
                if (!WriteAt(at + 8 + kFlagsOffset, flags, 4)) {
                    return false;
                }
            }
            // RIFF pads odd-sized data to an even length: a chunk at 100 with size 5 is followed
            // by one at 114.
            at += 8 + size + (size & 1);
        }
        return true;
    }

private:
    bool ReadAt(qint64 at, char* data, qint64 size) {
        return file_.seek(at) && file_.read(data, size) == size;
    }
    bool WriteAt(qint64 at, const char* data, qint64 size) {
        return file_.seek(at) && file_.write(data, size) == size;
    }

    QFile& file_;
};

} // namespace

bool StripAviIndex(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return false;
    }
    char header[12];
    if (file.read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 ||
        std::memcmp(header + 8, "AVI ", 4) != 0) {
        return false;
    }
    return Walker(file).Walk(0, file.size());
}

} // namespace reelvane::test
