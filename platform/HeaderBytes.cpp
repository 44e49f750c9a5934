/*
 * Decodes numbers from header bytes and walks chunks and boxes without reading their contents. The
 * wider number readers are built from U8, whose range check gives 0 past the end, so a short
 * header needs no checks of its own. Both walks hand the visitor offsets into the file and seek
 * afresh for each header, so a visitor may move the file position.
 */
#include "platform/HeaderBytes.h"

#include <algorithm>

namespace reelvane::header_bytes {

QByteArray ReadAt(QIODevice& file, qint64 offset, qint64 size) {
    if (offset < 0 || size <= 0 || !file.seek(offset)) {
        return {};
    }
    return file.read(size);
}

std::uint8_t U8(const QByteArray& bytes, qint64 at) {
    return at >= 0 && at < bytes.size() ? std::uint8_t(bytes[at]) : 0;
}

std::uint16_t Le16(const QByteArray& bytes, qint64 at) {
    return std::uint16_t(U8(bytes, at) | U8(bytes, at + 1) << 8);
}

std::uint32_t Le32(const QByteArray& bytes, qint64 at) {
    return std::uint32_t(Le16(bytes, at)) | std::uint32_t(Le16(bytes, at + 2)) << 16;
}

std::uint16_t Be16(const QByteArray& bytes, qint64 at) {
    return std::uint16_t(U8(bytes, at) << 8 | U8(bytes, at + 1));
}

std::uint32_t Be32(const QByteArray& bytes, qint64 at) {
    return std::uint32_t(Be16(bytes, at)) << 16 | Be16(bytes, at + 2);
}

std::uint64_t Be64(const QByteArray& bytes, qint64 at) {
    return std::uint64_t(Be32(bytes, at)) << 32 | Be32(bytes, at + 4);
}

QByteArray Le32Bytes(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i) {
        // Lowest byte first: 0x0102 becomes 02 01 00 00.
        bytes[i] = char((value >> (8 * i)) & 0xff);
    }
    return bytes;
}

void ForEachChunk(QIODevice& file, qint64 at, qint64 end,
                  const std::function<void(const Chunk&)>& visit) {
    end = std::min(end, file.size());
    while (at + 8 <= end) {
        const QByteArray header = ReadAt(file, at, 8);
        if (header.size() < 8) {
            return;
        }
        Chunk chunk;
        chunk.id = header.left(4);
        chunk.at = at;
        chunk.dataAt = at + 8;
        // Cut to the parent, so a size larger than what is left ends the walk at the parent's end.
        chunk.size = std::min<qint64>(Le32(header, 4), end - chunk.dataAt);
        chunk.end = chunk.dataAt + chunk.size;
        visit(chunk);
        // The padding byte is not part of the size: a chunk at 12 with 5 bytes of data has its
        // data at 20, ends at 25, and the next header is at 26.
        at = chunk.end + (chunk.size & 1);
    }
}

void ForEachBox(QIODevice& file, qint64 at, qint64 end,
                const std::function<bool(const Chunk&)>& visit) {
    end = std::min(end, file.size());
    while (at + 8 <= end) {
        const QByteArray header = ReadAt(file, at, 16);
        if (header.size() < 8) {
            return;
        }
        Chunk box;
        box.id = header.mid(4, 4);
        box.at = at;
        std::uint64_t size = Be32(header, 0);
        box.dataAt = at + 8;
        // Without all 16 bytes the size stays 1, and the check against the header's length below
        // ends the walk.
        if (size == 1 && header.size() == 16) {
            size = Be64(header, 8);
            box.dataAt = at + 16;
        } else if (size == 0) {
            size = std::uint64_t(end - at);
        }
        if (size < std::uint64_t(box.dataAt - at)) {
            return; // a size smaller than its own header: nothing after it can be trusted
        }
        // The minimum is taken unsigned, before the conversion, so a 64-bit size beyond qint64
        // cannot turn negative.
        box.end = at + qint64(std::min<std::uint64_t>(size, std::uint64_t(end - at)));
        box.size = box.end - box.dataAt;
        if (!visit(box)) {
            return;
        }
        at = box.end;
    }
}

std::optional<Chunk> FindBox(QIODevice& file, qint64 at, qint64 end, const char* type) {
    std::optional<Chunk> found;
    ForEachBox(file, at, end, [&](const Chunk& box) {
        if (box.id == type) {
            found = box;
            return false;
        }
        return true;
    });
    return found;
}

} // namespace reelvane::header_bytes
