#pragma once
// What a file's own headers say about its streams where the demuxers leave it out or get it
// wrong: the colour table of a QuickTime palette picture (the QuickTime demuxer gives the
// Macintosh default instead), the BITMAPINFOHEADER of an AVI picture whose codec the AVI
// demuxer does not know (size, depth, bit masks, palette, codec data), an AVI's palette
// changes, the length of a fragmented QuickTime file, and corrections to AVI headers that
// the AVI demuxer times wrongly. Read once per open, before the engine plays the file.
#include <QByteArray>
#include <QIODevice>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace reelvane {

// Colours are 0xffRRGGBB, as QRgb.
struct PaletteChange {
    std::int64_t beforeFrame = 0; // applies from this frame of its stream on
    int first = 0;                // the first entry it replaces
    std::vector<std::uint32_t> colours;
};

struct PictureHeader {
    int stream = 0;          // AVI: the stream's number; QuickTime: the track's ID
    std::uint32_t codec = 0; // AVI: the compression (0: RGB, 3: bit fields); QuickTime: the
                             // sample entry's type; both as a little-endian fourcc
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool bottomUp = false; // AVI RGB stored bottom row first
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    int frameRateNum = 0; // AVI: the stream header's rate over its scale
    int frameRateDen = 1;
    std::vector<std::uint32_t> palette;        // the header's own colour table, when it has one
    QByteArray extraData;                      // AVI: the format's bytes past the BITMAPINFOHEADER
    std::vector<PaletteChange> paletteChanges; // AVI: in the order of the index
    std::int64_t durationNs = 0; // QuickTime: the track's own length (its header's), 0 unknown
    std::int64_t frameCount = 0; // QuickTime: the track's samples (its sample size table's)
};

struct SoundHeader {
    int stream = 0;
    int formatTag = 0;
    int channels = 0;
    int rate = 0;
    int blockAlign = 0;
    int bitsPerSample = 0;
    int samplesPerBlock = 0; // ADPCM: from the format's extra bytes, else from its block size
};

// Bytes to read in place of the file's own at `offset`.
struct BytePatch {
    std::int64_t offset = 0;
    QByteArray bytes;
};

struct StreamHeaders {
    enum class Container { None, Avi, QuickTime };
    Container container = Container::None;
    std::vector<PictureHeader> pictures;
    std::vector<SoundHeader> sounds;
    std::vector<BytePatch> patches;
    // An AVI file's header list: whether a stream header announces a picture, and what was
    // mended in it (a chunk claiming to run past its list), in words for the log.
    bool declaresPicture = false;
    QStringList mended;
    // Whether the headers announce a sound stream (an AVI "auds" stream, a QuickTime sound
    // track), which the engine's audio output is made ready for while the file prerolls.
    bool declaresSound = false;
    // A QuickTime sound track of AAC (sample entry 'mp4a', as phones and cameras record it),
    // whose decoder the engine makes ahead too.
    bool declaresAac = false;
    // A fragmented QuickTime file: where its last fragment of a picture track ends, in
    // nanoseconds; -1 for other files.
    std::int64_t fragmentsEndNs = -1;

    const PictureHeader* Picture(int stream) const;
    const SoundHeader* Sound(int stream) const;
};

// The headers of an AVI or QuickTime file; empty for anything else. Reads only headers,
// indexes and palette changes, never the pictures, and never throws.
StreamHeaders ReadStreamHeaders(QIODevice& file);
StreamHeaders ReadAviHeaders(QIODevice& file);
StreamHeaders ReadQuickTimeHeaders(QIODevice& file);

// Writes the patches over the `size` bytes at `data`, which hold the file from `offset` on.
void ApplyPatches(const std::vector<BytePatch>& patches, std::int64_t offset, char* data,
                  std::int64_t size);

// A fourcc as its four characters.
constexpr std::uint32_t Fourcc(const char (&code)[5]) {
    return std::uint32_t(std::uint8_t(code[0])) | std::uint32_t(std::uint8_t(code[1])) << 8 |
           std::uint32_t(std::uint8_t(code[2])) << 16 | std::uint32_t(std::uint8_t(code[3])) << 24;
}

} // namespace reelvane
