// The headers of an AVI file (RIFF 'AVI '): the stream headers and formats of its header list,
// and, for palette pictures, the palette changes its index points at.
#include "platform/AviHeader.h"
#include "platform/HeaderBytes.h"
#include "platform/StreamHeaders.h"

#include <QBuffer>

#include <algorithm>
#include <map>

namespace reelvane {

namespace {

using namespace header_bytes;

// A format chunk larger than this is not a format.
constexpr qint64 kLargestFormat = 1 << 20;
// A header list larger than this is read as it is, unmended.
constexpr qint64 kLargestHeaderList = 4 << 20;
// An index larger than this is not read for palette changes.
constexpr qint64 kLargestIndex = 64 << 20;

constexpr int kWaveFormatMsAdpcm = 0x0002;
constexpr int kWaveFormatImaAdpcm = 0x0011;

struct StreamList {
    qint64 headerAt = -1; // the stream header's data in the file
    QByteArray header;
    QByteArray format;
};

std::vector<StreamList> ReadStreamLists(QIODevice& file, qint64 at, qint64 end) {
    std::vector<StreamList> streams;
    ForEachChunk(file, at, end, [&](const Chunk& chunk) {
        if (chunk.id != "LIST" || ReadAt(file, chunk.dataAt, 4) != "strl") {
            return;
        }
        StreamList stream;
        ForEachChunk(file, chunk.dataAt + 4, chunk.end, [&](const Chunk& part) {
            const qint64 size = std::min(part.size, kLargestFormat);
            if (part.id == "strh" && stream.headerAt < 0) {
                stream.headerAt = part.dataAt;
                stream.header = ReadAt(file, part.dataAt, size);
            } else if (part.id == "strf" && stream.format.isEmpty()) {
                stream.format = ReadAt(file, part.dataAt, size);
            }
        });
        streams.push_back(stream);
    });
    return streams;
}

// The stream lists of the header list `list` as the engine's reader is given them: a chunk
// that claims to run past its list is mended first (AviHeader.h), and the mends go into the
// patches the engine's reads of the file pass through.
std::vector<StreamList> ReadMendedStreamLists(QIODevice& file, const Chunk& list,
                                              StreamHeaders& headers) {
    if (list.size > kLargestHeaderList) {
        return ReadStreamLists(file, list.dataAt + 4, list.end);
    }
    const QByteArray read = ReadAt(file, list.dataAt, list.size);
    QByteArray body = read;
    const AviHeaderRepair repair = RepairAviHeader(body);
    headers.declaresPicture = repair.declaresPicture;
    headers.mended = repair.mended;
    for (qint64 at = 0; at < body.size();) {
        qint64 end = at;
        while (end < body.size() && body[end] != read[end]) {
            ++end;
        }
        if (end > at) {
            headers.patches.push_back({list.dataAt + at, body.mid(at, end - at)});
        }
        at = end + 1;
    }
    // The lists are read from the list as mended, read once, at the places they have in the
    // file.
    QByteArray start = ReadAt(file, 0, list.dataAt) + body;
    QBuffer mended(&start);
    mended.open(QIODevice::ReadOnly);
    return ReadStreamLists(mended, list.dataAt + 4, list.dataAt + body.size());
}

std::vector<std::uint32_t> Colours(const QByteArray& bytes, qint64 at, qint64 count) {
    std::vector<std::uint32_t> colours;
    for (qint64 i = 0; i < count && at + 4 * i + 3 < bytes.size(); ++i) {
        const qint64 entry = at + 4 * i; // blue, green, red, unused
        colours.push_back(0xff000000u | std::uint32_t(U8(bytes, entry + 2)) << 16 |
                          std::uint32_t(U8(bytes, entry + 1)) << 8 | U8(bytes, entry));
    }
    return colours;
}

PictureHeader PictureOf(int number, const QByteArray& header, const QByteArray& format) {
    PictureHeader picture;
    picture.stream = number;
    const std::uint32_t infoSize = Le32(format, 0);
    picture.width = int(Le32(format, 4));
    const auto height = std::int32_t(Le32(format, 8));
    picture.bitsPerPixel = Le16(format, 14);
    picture.codec = Le32(format, 16);
    const bool rgb = picture.codec == 0 || picture.codec == 3;
    picture.bottomUp = rgb && height > 0;
    picture.height = height < 0 ? -height : height;
    if (Le32(header, 20) != 0) {
        picture.frameRateNum = int(Le32(header, 24));
        picture.frameRateDen = int(Le32(header, 20));
    }
    // The colour table follows the header, whose size some writers count the codec's own
    // data into; that data (as ffmpeg reads it) is everything after the 40 bytes.
    qint64 colours = std::clamp<qint64>(infoSize, 40, format.size());
    qint64 extra = 40;
    if (picture.codec == 3) {
        // Bit fields: the masks follow a 40-byte header and sit inside a larger one.
        picture.redMask = Le32(format, 40);
        picture.greenMask = Le32(format, 44);
        picture.blueMask = Le32(format, 48);
        colours = std::max<qint64>(colours, 52);
        extra = 52;
    }
    picture.extraData = format.mid(extra);
    if (picture.bitsPerPixel >= 1 && picture.bitsPerPixel <= 8) {
        const std::uint32_t used = Le32(format, 32);
        const qint64 count =
            used != 0 ? std::min<qint64>(used, 256) : qint64(1) << picture.bitsPerPixel;
        picture.palette = Colours(format, colours, count);
    }
    return picture;
}

SoundHeader SoundOf(int number, const QByteArray& format) {
    SoundHeader sound;
    sound.stream = number;
    sound.formatTag = Le16(format, 0);
    sound.channels = Le16(format, 2);
    sound.rate = int(Le32(format, 4));
    sound.blockAlign = Le16(format, 12);
    sound.bitsPerSample = Le16(format, 14);
    const int extra = format.size() >= 18 ? Le16(format, 16) : 0;
    if (extra >= 2 && format.size() >= 20) {
        sound.samplesPerBlock = Le16(format, 18);
    }
    if (sound.samplesPerBlock == 0 && sound.channels > 0) {
        const int channels = sound.channels;
        if (sound.formatTag == kWaveFormatMsAdpcm && sound.blockAlign > 7 * channels) {
            sound.samplesPerBlock = (sound.blockAlign - 7 * channels) * 2 / channels + 2;
        } else if (sound.formatTag == kWaveFormatImaAdpcm && sound.bitsPerSample > 0 &&
                   sound.blockAlign > 4 * channels) {
            sound.samplesPerBlock =
                (sound.blockAlign - 4 * channels) * 8 / (sound.bitsPerSample * channels) + 1;
        }
    }
    return sound;
}

// The AVI demuxer times ADPCM sound from its bytes and a data rate it works out itself, which
// is half the true rate for mono MS ADPCM. Told that the stream is one of blocks (sample size
// 0) lasting a block's samples at the sampling rate, it times each block exactly.
void TimeAdpcmByBlocks(const StreamList& list, const SoundHeader& sound,
                       std::vector<BytePatch>& patches) {
    const std::uint32_t sampleSize = Le32(list.header, 44);
    if ((sound.formatTag != kWaveFormatMsAdpcm && sound.formatTag != kWaveFormatImaAdpcm) ||
        sound.samplesPerBlock <= 0 || sound.rate <= 0 || sound.blockAlign <= 0 || sampleSize == 0 ||
        list.header.size() < 48) {
        return;
    }
    const std::uint64_t blocks =
        std::uint64_t(Le32(list.header, 32)) * sampleSize / std::uint64_t(sound.blockAlign);
    patches.push_back({list.headerAt + 20, Le32Bytes(std::uint32_t(sound.samplesPerBlock))});
    patches.push_back({list.headerAt + 24, Le32Bytes(std::uint32_t(sound.rate))});
    patches.push_back({list.headerAt + 32, Le32Bytes(std::uint32_t(blocks))});
    patches.push_back({list.headerAt + 44, Le32Bytes(0)});
}

// Palette change chunks ("##pc") are listed in the index among the pictures, and the AVI demuxer
// hands them on as pictures of their own, each taking a picture's time. They are read here
// and kept out of its index.
void ReadPaletteChanges(QIODevice& file, qint64 moviAt, const Chunk& index,
                        StreamHeaders& headers) {
    const QByteArray entries = ReadAt(file, index.dataAt, std::min(index.size, kLargestIndex));
    std::map<int, std::int64_t> frames; // frames seen so far, by stream
    std::optional<bool> relative;       // whether offsets count from the movie list
    for (qint64 at = 0; at + 16 <= entries.size(); at += 16) {
        const QByteArray id = entries.mid(at, 4);
        if (id.size() < 4 || id[0] < '0' || id[0] > '9' || id[1] < '0' || id[1] > '9') {
            continue;
        }
        const int stream = (id[0] - '0') * 10 + (id[1] - '0');
        PictureHeader* picture = nullptr;
        for (PictureHeader& candidate : headers.pictures) {
            picture = candidate.stream == stream ? &candidate : picture;
        }
        if (picture == nullptr) {
            continue;
        }
        if (id.mid(2) != "pc") {
            ++frames[stream];
            continue;
        }
        const qint64 offset = Le32(entries, at + 8);
        if (!relative) {
            relative = ReadAt(file, moviAt + offset, 4) == id;
        }
        const qint64 chunkAt = *relative ? moviAt + offset : offset;
        const QByteArray chunk = ReadAt(file, chunkAt, 8 + 4 + 256 * 4);
        if (chunk.left(4) != id || chunk.size() < 12) {
            continue;
        }
        PaletteChange change;
        change.beforeFrame = frames[stream];
        change.first = U8(chunk, 8);
        const int count = U8(chunk, 9) == 0 ? 256 : U8(chunk, 9);
        for (int i = 0; i < count && 12 + 4 * i + 3 < chunk.size(); ++i) {
            const qint64 entry = 12 + 4 * i; // red, green, blue, flags
            change.colours.push_back(0xff000000u | std::uint32_t(U8(chunk, entry)) << 16 |
                                     std::uint32_t(U8(chunk, entry + 1)) << 8 |
                                     U8(chunk, entry + 2));
        }
        picture->paletteChanges.push_back(change);
        headers.patches.push_back({index.dataAt + at, QByteArray("JUNK")});
    }
}

} // namespace

StreamHeaders ReadAviHeaders(QIODevice& file) {
    StreamHeaders headers;
    const QByteArray riff = ReadAt(file, 0, 12);
    if (riff.left(4) != "RIFF" || riff.mid(8, 4) != "AVI ") {
        return headers;
    }
    headers.container = StreamHeaders::Container::Avi;
    std::vector<StreamList> lists;
    qint64 moviAt = -1;
    std::optional<Chunk> index;
    ForEachChunk(file, 12, file.size(), [&](const Chunk& chunk) {
        const QByteArray type = chunk.id == "LIST" ? ReadAt(file, chunk.dataAt, 4) : QByteArray();
        if (type == "hdrl" && lists.empty()) {
            lists = ReadMendedStreamLists(file, chunk, headers);
        } else if (type == "movi" && moviAt < 0) {
            moviAt = chunk.dataAt;
        } else if (chunk.id == "idx1" && !index) {
            index = chunk;
        }
    });
    for (std::size_t number = 0; number < lists.size(); ++number) {
        const StreamList& list = lists[number];
        const QByteArray type = list.header.left(4);
        if (type == "vids" && list.format.size() >= 40) {
            headers.pictures.push_back(PictureOf(int(number), list.header, list.format));
        } else if (type == "auds") {
            headers.declaresSound = true;
            if (list.format.size() >= 16) {
                headers.sounds.push_back(SoundOf(int(number), list.format));
                TimeAdpcmByBlocks(list, headers.sounds.back(), headers.patches);
            }
        }
    }
    const bool palettes = std::any_of(headers.pictures.begin(), headers.pictures.end(),
                                      [](const PictureHeader& p) { return !p.palette.empty(); });
    if (palettes && index && moviAt >= 0) {
        ReadPaletteChanges(file, moviAt, *index, headers);
    }
    return headers;
}

} // namespace reelvane
