// The headers of a QuickTime (or MPEG-4) file: each picture track's first sample description
// with its colour table, and where a fragmented file's fragments end.
#include "platform/HeaderBytes.h"
#include "platform/StreamHeaders.h"

#include <algorithm>
#include <initializer_list>
#include <map>

namespace reelvane {

namespace {

using namespace header_bytes;

// A movie atom larger than this is not read.
constexpr qint64 kLargestMovie = 256 << 20;
// Fragments past this many are not counted for the length.
constexpr std::size_t kMostFragments = 1 << 20;

// What the fragment pass needs to know of a track. An entry created by looking up an unknown ID
// keeps `picture` false and a zero time scale, so FragmentsEnd leaves it out of the result.
struct Track {
    int id = 0;
    std::uint32_t timescale = 0;
    std::uint32_t defaultDuration = 0; // of a sample, from the movie's track extends
    bool picture = false;
};

// The box of `type` inside `bytes` from `at` to `end` (all in the same buffer).
struct Box {
    // `at` is the box's size field, `dataAt` the first byte after the 8-byte header, `end` just
    // past the box. The -1 in `at` means not found.
    qint64 at = -1;
    qint64 dataAt = -1;
    qint64 end = -1;
    bool Found() const { return at >= 0; }
};

// Walks the boxes lying side by side from `at` and returns the first of `type`. To visit all boxes
// of one type, callers pass the `end` of the last one found as the next `at`.
Box Child(const QByteArray& bytes, qint64 at, qint64 end, const char* type) {
    end = std::min<qint64>(end, bytes.size());
    while (at + 8 <= end) {
        const qint64 size = Be32(bytes, at);
        // The size counts the 8-byte header, so a smaller one could not move the walk forward
        // properly, and a box reaching past `end` is not whole. Both end the search as not found.
        if (size < 8 || at + size > end) {
            return {};
        }
        if (bytes.mid(at + 4, 4) == type) {
            return {at, at + 8, at + size};
        }
        at += size;
    }
    return {};
}

// Descends one level per type, taking the first match at each; a missing level gives a box that is
// not found.
Box Path(const QByteArray& bytes, Box from, std::initializer_list<const char*> types) {
    for (const char* type : types) {
        if (!from.Found()) {
            return {};
        }
        from = Child(bytes, from.dataAt, from.end, type);
    }
    return from;
}

// A palette's colour table from a sample description with the table ID 0: ffmpeg's reading,
// the first word taken as the first entry and each 16-bit channel by its high byte.
std::vector<std::uint32_t> ColourTable(const QByteArray& bytes, qint64 at, qint64 end) {
    std::vector<std::uint32_t> palette;
    const std::uint32_t first = Be32(bytes, at);
    const std::uint32_t last = Be16(bytes, at + 6);
    // Keeps the indexes within 256 entries and the count below from going negative.
    if (first > 255 || last > 255 || first > last) {
        return palette;
    }
    // Entries before `first`, and those a short description cuts off, stay opaque black.
    palette.assign(last + 1, 0xff000000u);
    for (std::uint32_t i = first; i <= last; ++i) {
        // Each entry takes 8 bytes, a 16-bit index word and three 16-bit channels. With `first` 0
        // and `last` 3, four entries are read, starting at `at + 8`.
        const qint64 entry = at + 8 + 8 * qint64(i - first);
        if (entry + 8 > end) {
            break;
        }
        palette[i] = 0xff000000u | std::uint32_t(U8(bytes, entry + 2)) << 16 |
                     std::uint32_t(U8(bytes, entry + 4)) << 8 | U8(bytes, entry + 6);
    }
    return palette;
}

// Offsets count from the start of the entry, its 8-byte header included. The caller must have
// checked that the entry has at least 86 bytes, which is where the colour table begins.
PictureHeader PictureOf(const QByteArray& movie, const Box& entry, int track) {
    PictureHeader picture;
    picture.stream = track;
    picture.codec = Le32(movie, entry.at + 4);
    picture.width = Be16(movie, entry.at + 32);
    picture.height = Be16(movie, entry.at + 34);
    const int depth = Be16(movie, entry.at + 82);
    const int tableId = std::int16_t(Be16(movie, entry.at + 84));
    // The low five bits are the depth and 0x20 marks grey: a stored 40 means 8 bits, grey, and so
    // gets no palette.
    picture.bitsPerPixel = depth & 0x1f;
    const bool grey = (depth & 0x20) != 0;
    const int bits = picture.bitsPerPixel;
    if (!grey && tableId == 0 && (bits == 1 || bits == 2 || bits == 4 || bits == 8)) {
        picture.palette = ColourTable(movie, entry.at + 86, entry.end);
    }
    return picture;
}

// Where the fragments of the picture tracks end, in nanoseconds, or -1.
std::int64_t FragmentsEnd(QIODevice& file, const std::vector<qint64>& fragments,
                          std::map<int, Track>& tracks) {
    // A track's time carries over from one fragment to the next, so the fragments are taken in
    // file order.
    std::map<int, std::uint64_t> ends; // by track, in its own time scale
    for (qint64 fragmentAt : fragments) {
        const QByteArray header = ReadAt(file, fragmentAt, 8);
        // At most 1 MiB of a fragment's header is read; a box cut off there fails Child's size
        // check and ends the walk.
        const QByteArray moof =
            ReadAt(file, fragmentAt, std::min<qint64>(Be32(header, 0), 1 << 20));
        for (Box traf = Child(moof, 8, moof.size(), "traf"); traf.Found();
             traf = Child(moof, traf.end, moof.size(), "traf")) {
            const Box tfhd = Child(moof, traf.dataAt, traf.end, "tfhd");
            if (!tfhd.Found()) {
                continue;
            }
            // The top byte of this word is the version, the lower 24 bits are flags saying which
            // optional fields follow.
            const std::uint32_t flags = Be32(moof, tfhd.dataAt) & 0xffffff;
            const int id = int(Be32(moof, tfhd.dataAt + 4));
            std::uint32_t duration = tracks[id].defaultDuration;
            if ((flags & 0x08) != 0) {
                // The default duration comes after an optional 8-byte and an optional 4-byte
                // field. With flags 0x0a only the 4-byte one is present, so it is at `dataAt +
                // 12`.
                const qint64 at =
                    tfhd.dataAt + 8 + ((flags & 0x01) ? 8 : 0) + ((flags & 0x02) ? 4 : 0);
                duration = Be32(moof, at);
            }
            // Without a tfdt box the fragment starts where the track's earlier ones ended, or at 0
            // for the first.
            std::uint64_t time = ends[id];
            if (const Box tfdt = Child(moof, traf.dataAt, traf.end, "tfdt"); tfdt.Found()) {
                time = U8(moof, tfdt.dataAt) == 1 ? Be64(moof, tfdt.dataAt + 4)
                                                  : Be32(moof, tfdt.dataAt + 4);
            }
            for (Box trun = Child(moof, traf.dataAt, traf.end, "trun"); trun.Found();
                 trun = Child(moof, trun.end, traf.end, "trun")) {
                const std::uint32_t runFlags = Be32(moof, trun.dataAt) & 0xffffff;
                const std::uint32_t samples = Be32(moof, trun.dataAt + 4);
                // The samples start after the flags, the count and up to two optional 4-byte
                // fields.
                qint64 at =
                    trun.dataAt + 8 + ((runFlags & 0x001) ? 4 : 0) + ((runFlags & 0x004) ? 4 : 0);
                // Each flag adds one 4-byte field to every sample, the duration first. Run flags
                // 0x301 give 8 bytes per sample, starting at `dataAt + 12`.
                const int fields = ((runFlags & 0x100) ? 1 : 0) + ((runFlags & 0x200) ? 1 : 0) +
                                   ((runFlags & 0x400) ? 1 : 0) + ((runFlags & 0x800) ? 1 : 0);
                for (std::uint32_t i = 0; i < samples && at + 4 * fields <= trun.end; ++i) {
                    time += (runFlags & 0x100) ? Be32(moof, at) : duration;
                    at += 4 * fields;
                }
            }
            // A fragment that ends earlier than a previous one must not shorten the track.
            ends[id] = std::max(ends[id], time);
        }
    }
    std::int64_t end = -1;
    for (const auto& [id, time] : ends) {
        const Track& track = tracks[id];
        if (track.picture && track.timescale > 0) {
            // Multiplied as a double, since a 64-bit integer could overflow. A time of 90000 at a
            // scale of 30000 gives 3,000,000,000 ns.
            end = std::max(end, std::int64_t(double(time) * 1e9 / track.timescale));
        }
    }
    return end;
}

} // namespace

// First notes where the movie atom and the fragments are, then reads the movie atom, and only then
// the fragments. Fragments depend on the time scales and default durations of the movie atom,
// which may come after them in the file.
StreamHeaders ReadQuickTimeHeaders(QIODevice& file) {
    StreamHeaders headers;
    std::optional<Chunk> moovBox;
    std::vector<qint64> fragments;
    std::size_t boxes = 0;
    ForEachBox(file, 0, file.size(), [&](const Chunk& box) {
        // Boxes are named in letters: anything else is not a QuickTime file (or its end).
        if (++boxes > 2 * kMostFragments || !std::all_of(box.id.begin(), box.id.end(), [](char c) {
                return c >= ' ' && c <= '~';
            })) {
            return false;
        }
        if (box.id == "moov" && !moovBox) {
            moovBox = box;
        } else if (box.id == "moof" && fragments.size() < kMostFragments) {
            fragments.push_back(box.at);
        }
        return true;
    });
    // The headers go back without a container set when there is no movie atom or it is too large.
    if (!moovBox || moovBox->end - moovBox->at > kLargestMovie) {
        return headers;
    }
    headers.container = StreamHeaders::Container::QuickTime;
    const QByteArray movie = ReadAt(file, moovBox->at, moovBox->end - moovBox->at);
    // From here on, offsets count from the start of the movie atom, not of the file.
    const Box moov{0, 8, movie.size()};
    const Box mvhd = Child(movie, moov.dataAt, moov.end, "mvhd");
    // Version 1 stores two times before this field in 8 bytes each instead of 4, which moves it
    // from 12 to 20. The track ID and the track's time scale below shift the same way.
    const std::uint32_t movieScale =
        mvhd.Found() ? Be32(movie, mvhd.dataAt + (U8(movie, mvhd.dataAt) == 1 ? 20 : 12)) : 0;
    std::map<int, Track> tracks;
    for (Box trak = Child(movie, moov.dataAt, moov.end, "trak"); trak.Found();
         trak = Child(movie, trak.end, moov.end, "trak")) {
        const Box tkhd = Child(movie, trak.dataAt, trak.end, "tkhd");
        const Box mdhd = Path(movie, trak, {"mdia", "mdhd"});
        const Box hdlr = Path(movie, trak, {"mdia", "hdlr"});
        if (!tkhd.Found() || !mdhd.Found() || !hdlr.Found()) {
            continue;
        }
        Track track;
        track.id = int(Be32(movie, tkhd.dataAt + (U8(movie, tkhd.dataAt) == 1 ? 20 : 12)));
        track.timescale = Be32(movie, mdhd.dataAt + (U8(movie, mdhd.dataAt) == 1 ? 20 : 12));
        track.picture = movie.mid(hdlr.dataAt + 8, 4) == "vide";
        tracks[track.id] = track;
        const Box stsd = Path(movie, trak, {"mdia", "minf", "stbl", "stsd"});
        if (movie.mid(hdlr.dataAt + 8, 4) == "soun") {
            headers.declaresSound = true;
            // Past the version, the entry count and the first entry's size, 12 bytes in all, is
            // that entry's format. Once one sound track is found to be AAC, later ones do not
            // reset it.
            headers.declaresAac =
                headers.declaresAac || (stsd.Found() && movie.mid(stsd.dataAt + 12, 4) == "mp4a");
        }
        if (track.picture && stsd.Found() && Be32(movie, stsd.dataAt + 4) > 0) {
            const qint64 entryAt = stsd.dataAt + 8;
            const qint64 entrySize = Be32(movie, entryAt);
            // PictureOf reads fixed fields up to byte 86, so a shorter entry, or one reaching past
            // its stsd box, is skipped.
            if (entrySize >= 86 && entryAt + entrySize <= stsd.end) {
                headers.pictures.push_back(
                    PictureOf(movie, {entryAt, entryAt + 8, entryAt + entrySize}, track.id));
                // The track's length in the movie's time scale, its edits included.
                const bool wide = U8(movie, tkhd.dataAt) == 1;
                // The wider times of version 1 move the length from 20 to 28 and make it 8 bytes.
                // At a movie scale of 600, a length of 1500 is 2.5 seconds.
                const std::uint64_t length =
                    wide ? Be64(movie, tkhd.dataAt + 28) : Be32(movie, tkhd.dataAt + 20);
                if (movieScale > 0) {
                    headers.pictures.back().durationNs =
                        std::int64_t(double(length) * 1e9 / movieScale);
                }
                if (const Box stsz = Path(movie, trak, {"mdia", "minf", "stbl", "stsz"});
                    stsz.Found() && stsz.dataAt + 12 <= stsz.end) {
                    headers.pictures.back().frameCount = Be32(movie, stsz.dataAt + 8);
                }
            }
        }
    }
    // Without this box the movie declares no fragments, and the positions collected above go
    // unused.
    const Box mvex = Child(movie, moov.dataAt, moov.end, "mvex");
    if (!mvex.Found()) {
        return headers;
    }
    for (Box trex = Child(movie, mvex.dataAt, mvex.end, "trex"); trex.Found();
         trex = Child(movie, trex.end, mvex.end, "trex")) {
        // Adds to the entry the track loop made, so it has to run after that loop, which assigns
        // whole entries, and before FragmentsEnd reads the durations.
        tracks[int(Be32(movie, trex.dataAt + 4))].defaultDuration = Be32(movie, trex.dataAt + 12);
    }
    headers.fragmentsEndNs = FragmentsEnd(file, fragments, tracks);
    return headers;
}

// Anything that does not start as RIFF is tried as QuickTime, whose reader gives up on box names
// that are not printable.
StreamHeaders ReadStreamHeaders(QIODevice& file) {
    const QByteArray start = header_bytes::ReadAt(file, 0, 12);
    if (start.left(4) == "RIFF") {
        return ReadAviHeaders(file);
    }
    return ReadQuickTimeHeaders(file);
}

// Null when no picture track has this number. The pointer refers into `pictures`, so changing that
// vector can invalidate it.
const PictureHeader* StreamHeaders::Picture(int stream) const {
    for (const PictureHeader& picture : pictures) {
        if (picture.stream == stream) {
            return &picture;
        }
    }
    return nullptr;
}

const SoundHeader* StreamHeaders::Sound(int stream) const {
    for (const SoundHeader& sound : sounds) {
        if (sound.stream == stream) {
            return &sound;
        }
    }
    return nullptr;
}

// `data` holds `size` bytes of the file from `offset` on, and a patch may overlap it only in part.
// A 4-byte patch at 100 with `offset` 102 writes its last two bytes to `data[0]` and `data[1]`.
// Where patches overlap, the later one in the list wins.
void ApplyPatches(const std::vector<BytePatch>& patches, std::int64_t offset, char* data,
                  std::int64_t size) {
    for (const BytePatch& patch : patches) {
        for (qint64 i = 0; i < patch.bytes.size(); ++i) {
            const std::int64_t at = patch.offset + i - offset;
            if (at >= 0 && at < size) {
                data[at] = patch.bytes[i];
            }
        }
    }
}

} // namespace reelvane
