#include "platform/AviHeader.h"

#include <QtEndian>

#include <algorithm>
#include <vector>

namespace reelvane {

namespace {

constexpr std::int64_t kStreamHeaderSize = 56;  // AVISTREAMHEADER
constexpr std::int64_t kPictureFormatSize = 40; // BITMAPINFOHEADER
constexpr std::int64_t kSoundFormatSize = 16;   // WAVEFORMAT, as PCM sound has it
constexpr std::int64_t kSoundFormatExSize = 18; // WAVEFORMATEX, then cbSize bytes more

std::uint32_t Word(const QByteArray& bytes, std::int64_t at) {
    return qFromLittleEndian<std::uint32_t>(bytes.constData() + at);
}

QByteArrayView Tag(const QByteArray& bytes, std::int64_t at) {
    return QByteArrayView(bytes).sliced(at, 4);
}

bool IsPicture(QByteArrayView streamType) {
    return streamType == "vids" || streamType == "iavs";
}

// Whether a chunk (a tag of printable letters) or the end of the list follows at `at`.
bool ChunkOrEndAt(const QByteArray& body, std::int64_t at, std::int64_t end) {
    if (at == end) {
        return true;
    }
    if (at + 8 > end) {
        return false;
    }
    for (const char c : Tag(body, at)) {
        if (c < 0x20 || c > 0x7e) {
            return false;
        }
    }
    return true;
}

// The size a chunk's own structure gives it, for a chunk at `at` whose size field runs past
// its list, which ends at `end`: of the sizes its structure may have, the first after which
// the list goes on with a chunk (or ends), else the rest of the list.
std::int64_t OwnSize(const QByteArray& body, QByteArrayView id, QByteArrayView streamType,
                     std::int64_t at, std::int64_t end) {
    const std::int64_t data = at + 8;
    const std::int64_t room = end - data;
    std::vector<std::int64_t> sizes;
    if (id == "strh" || id == "avih") {
        sizes = {kStreamHeaderSize};
    } else if (id == "strf" && IsPicture(streamType) && room >= 4) {
        const std::int64_t stated = Word(body, data);
        sizes = {stated, kPictureFormatSize};
        if (room >= kPictureFormatSize) {
            // A palette picture's colours follow its format: as many as it says it uses, or
            // all its bits can name.
            const int bits = qFromLittleEndian<std::uint16_t>(body.constData() + data + 14);
            const std::int64_t used = Word(body, data + 32);
            const std::int64_t colours = used != 0 ? std::min<std::int64_t>(used, 256)
                                         : bits >= 1 && bits <= 8 ? std::int64_t(1) << bits
                                                                  : 0;
            sizes.insert(sizes.begin(), std::max(stated, kPictureFormatSize) + 4 * colours);
        }
    } else if (id == "strf" && streamType == "auds" && room >= kSoundFormatExSize) {
        const std::int64_t extra = qFromLittleEndian<std::uint16_t>(body.constData() + data + 16);
        sizes = {kSoundFormatSize, kSoundFormatExSize + extra, kSoundFormatExSize};
    }
    std::erase_if(sizes, [&](std::int64_t size) { return size < 4 || size > room; });
    for (const std::int64_t size : sizes) {
        if (ChunkOrEndAt(body, data + size + (size & 1), end)) {
            return size;
        }
    }
    // Nothing the structure may be is followed by a chunk: the chunk is what is left.
    return room;
}

QString InWords(QByteArrayView id, QByteArrayView streamType) {
    const QString stream = IsPicture(streamType)  ? QStringLiteral("video ")
                           : streamType == "auds" ? QStringLiteral("sound ")
                                                  : QString();
    if (id == "strf") {
        return QStringLiteral("the %1stream's format chunk").arg(stream);
    }
    if (id == "strh") {
        return QStringLiteral("the %1stream's header chunk").arg(stream);
    }
    return QStringLiteral("the chunk '%1'").arg(QString::fromLatin1(id.toByteArray()));
}

// Walks the chunks in [begin, end) of `body`, mending those that run past `end` and going
// into lists; `streamType` is the type of the stream whose list is walked.
void Walk(QByteArray& body, std::int64_t begin, std::int64_t end, QByteArray streamType,
          AviHeaderRepair& repair, int depth) {
    std::int64_t at = begin;
    while (at + 8 <= end) {
        const QByteArray id = Tag(body, at).toByteArray();
        std::int64_t size = Word(body, at + 4);
        const std::int64_t room = end - (at + 8);
        if (size > room) {
            const std::int64_t own = OwnSize(body, id, streamType, at, end);
            repair.mended << QStringLiteral("%1 claimed %2 bytes, %3 are left in its list; read "
                                            "as %4")
                                 .arg(InWords(id, streamType))
                                 .arg(size)
                                 .arg(room)
                                 .arg(own);
            qToLittleEndian<std::uint32_t>(std::uint32_t(own), body.data() + at + 4);
            size = own;
        }
        if (id == "strh" && size >= 4) {
            streamType = Tag(body, at + 8).toByteArray();
            repair.declaresPicture = repair.declaresPicture || IsPicture(streamType);
        }
        if (id == "LIST" && size >= 4 && depth < 4) {
            // A stream's list starts without a type; lists of other kinds keep the caller's.
            const bool stream = Tag(body, at + 8) == "strl";
            Walk(body, at + 12, at + 8 + size, stream ? QByteArray() : streamType, repair,
                 depth + 1);
        }
        at += 8 + size + (size & 1);
    }
}

} // namespace

AviHeaderRepair RepairAviHeader(QByteArray& body) {
    AviHeaderRepair repair;
    if (body.size() < 4 || Tag(body, 0) != "hdrl") {
        return repair;
    }
    Walk(body, 4, body.size(), QByteArray(), repair, 0);
    return repair;
}

} // namespace reelvane
