#pragma once
// Reading container headers from a file: bytes at an offset, numbers in either byte order,
// and walks over RIFF chunks and QuickTime boxes that stay inside their parent however the
// sizes in the file lie.
#include <QByteArray>
#include <QIODevice>
#include <cstdint>
#include <functional>
#include <optional>

namespace reelvane::header_bytes {

// Up to `size` bytes at `offset`; fewer at the end of the file, none on a read error.
QByteArray ReadAt(QIODevice& file, qint64 offset, qint64 size);

// Numbers at `at` in `bytes`; 0 where the bytes run out.
std::uint8_t U8(const QByteArray& bytes, qint64 at);
std::uint16_t Le16(const QByteArray& bytes, qint64 at);
std::uint32_t Le32(const QByteArray& bytes, qint64 at);
std::uint16_t Be16(const QByteArray& bytes, qint64 at);
std::uint32_t Be32(const QByteArray& bytes, qint64 at);
std::uint64_t Be64(const QByteArray& bytes, qint64 at);
QByteArray Le32Bytes(std::uint32_t value);

struct Chunk {
    QByteArray id;     // the chunk's or box's four characters
    qint64 at = 0;     // where its header starts
    qint64 dataAt = 0; // where its contents start
    qint64 size = 0;   // of its contents, cut to its parent
    qint64 end = 0;    // where it ends, cut to its parent
};

// The RIFF chunks from `at` to `end`: 8-byte headers, little-endian sizes, padded to even.
void ForEachChunk(QIODevice& file, qint64 at, qint64 end,
                  const std::function<void(const Chunk&)>& visit);
// The QuickTime boxes from `at` to `end`: big-endian sizes, 64-bit when the size is 1, to
// the end of the parent when it is 0. `visit` returns false to stop.
void ForEachBox(QIODevice& file, qint64 at, qint64 end,
                const std::function<bool(const Chunk&)>& visit);
// The first box of `type` from `at` to `end`.
std::optional<Chunk> FindBox(QIODevice& file, qint64 at, qint64 end, const char* type);

} // namespace reelvane::header_bytes
