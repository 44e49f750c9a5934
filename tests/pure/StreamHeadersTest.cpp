// A file's own stream headers, read from small files built here: what the AVI and QuickTime
// demuxers leave out (palettes, palette changes, the codec's own data, a fragmented length)
// and the corrections of AVI headers they time wrongly.
#include "platform/StreamHeaders.h"

#include <QBuffer>
#include <QtEndian>
#include <gtest/gtest.h>

#include <initializer_list>

using namespace reelvane;

namespace {

// A number's bytes, little- or big-endian.
template <typename Number, bool big> QByteArray Bytes(Number value) {
    QByteArray bytes(sizeof(Number), '\0');
    if constexpr (big) {
        qToBigEndian(value, bytes.data());
    } else {
        qToLittleEndian(value, bytes.data());
    }
    return bytes;
}
constexpr auto Le32 = Bytes<std::uint32_t, false>;
constexpr auto Le16 = Bytes<std::uint16_t, false>;
constexpr auto Be32 = Bytes<std::uint32_t, true>;
constexpr auto Be16 = Bytes<std::uint16_t, true>;

QByteArray Chunk(const char* id, const QByteArray& data) {
    QByteArray chunk = QByteArray(id) + Le32(std::uint32_t(data.size())) + data;
    return data.size() % 2 ? chunk + '\0' : chunk;
}
QByteArray List(const char* type, const QByteArray& data) {
    return Chunk("LIST", QByteArray(type) + data);
}
QByteArray Box(const char* type, const QByteArray& data) {
    return Be32(std::uint32_t(8 + data.size())) + QByteArray(type) + data;
}

StreamHeaders Read(QByteArray bytes) {
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadStreamHeaders(buffer);
}

// The stream header: type, handler, then scale, rate, length and sample size where they sit.
QByteArray StreamHeader(const char* type, std::uint32_t scale, std::uint32_t rate,
                        std::uint32_t length, std::uint32_t sampleSize) {
    QByteArray header = QByteArray(type) + QByteArray(4, '\0') + QByteArray(12, '\0');
    header += Le32(scale) + Le32(rate) + Le32(0) + Le32(length) + Le32(0) + Le32(0) +
              Le32(sampleSize) + QByteArray(8, '\0');
    return header;
}

// An AVI with an 8-bit palette picture (four colours) and MS ADPCM sound timed by bytes; its
// movie holds a picture, a palette change, and a picture.
struct TwoStreamAvi {
    QByteArray bytes;
    qint64 soundHeaderAt = 0;
    qint64 changeEntryAt = 0;
};

TwoStreamAvi MakeAvi() {
    QByteArray picture = Le32(40) + Le32(2) + Le32(std::uint32_t(-2)) + Le16(1) + Le16(8) +
                         Le32(0) + Le32(4) + Le32(0) + Le32(0) + Le32(4) + Le32(0);
    for (std::uint32_t colour : {0x000000u, 0xff0000u, 0x00ff00u, 0x0000ffu}) {
        picture += Le32(colour); // blue, green, red, 0 as bytes
    }
    // Mono MS ADPCM, 1024-byte blocks of 2036 samples, with a data rate no player should trust.
    const QByteArray sound =
        Le16(2) + Le16(1) + Le32(22050) + Le32(16000) + Le16(1024) + Le16(4) + Le16(2) + Le16(2036);
    const QByteArray soundHeader = StreamHeader("auds", 1, 11025, 11, 1024);
    const QByteArray hdrl =
        List("hdrl", Chunk("avih", QByteArray(56, '\0')) +
                         List("strl", Chunk("strh", StreamHeader("vids", 1, 25, 2, 0)) +
                                          Chunk("strf", picture)) +
                         List("strl", Chunk("strh", soundHeader) + Chunk("strf", sound)));
    const QByteArray change = QByteArray("\x01\x01\0\0", 4) + QByteArray("\x11\x22\x33\0", 4);
    const QByteArray frame(4, '\x01');
    QByteArray movi = Chunk("00dc", frame) + Chunk("00pc", change) + Chunk("00dc", frame);
    QByteArray index;
    int offset = 4; // from the movie list's type
    for (const auto& [id, size] :
         {std::pair{"00dc", frame.size()}, {"00pc", change.size()}, {"00dc", frame.size()}}) {
        index += QByteArray(id) + Le32(0x10) + Le32(std::uint32_t(offset)) + Le32(size);
        offset += 8 + int(size);
    }
    const QByteArray body = QByteArray("AVI ") + hdrl + List("movi", movi) + Chunk("idx1", index);
    TwoStreamAvi avi;
    avi.bytes = QByteArray("RIFF") + Le32(std::uint32_t(body.size())) + body;
    avi.soundHeaderAt = avi.bytes.indexOf(soundHeader);
    avi.changeEntryAt = avi.bytes.indexOf("idx1") + 8 + 16;
    return avi;
}

TEST(StreamHeaders, AnAviPalettePictureItsChangesAndAdpcmTimedByBlocks) {
    const TwoStreamAvi avi = MakeAvi();
    const StreamHeaders headers = Read(avi.bytes);
    EXPECT_EQ(headers.container, StreamHeaders::Container::Avi);
    ASSERT_EQ(headers.pictures.size(), 1u);
    const PictureHeader& picture = headers.pictures[0];
    EXPECT_EQ(picture.stream, 0);
    EXPECT_EQ(picture.codec, 0u);
    EXPECT_EQ(picture.width, 2);
    EXPECT_EQ(picture.height, 2);
    EXPECT_FALSE(picture.bottomUp) << "a negative height is stored top row first";
    EXPECT_EQ(picture.bitsPerPixel, 8);
    EXPECT_EQ(picture.frameRateNum, 25);
    EXPECT_EQ(picture.palette,
              (std::vector<std::uint32_t>{0xff000000u, 0xffff0000u, 0xff00ff00u, 0xff0000ffu}));
    ASSERT_EQ(picture.paletteChanges.size(), 1u);
    EXPECT_EQ(picture.paletteChanges[0].beforeFrame, 1);
    EXPECT_EQ(picture.paletteChanges[0].first, 1);
    EXPECT_EQ(picture.paletteChanges[0].colours, std::vector<std::uint32_t>{0xff112233u});

    ASSERT_EQ(headers.sounds.size(), 1u);
    EXPECT_EQ(headers.sounds[0].stream, 1);
    EXPECT_EQ(headers.sounds[0].samplesPerBlock, 2036);

    // What the demuxer reads instead of the file's own bytes.
    QByteArray patched = avi.bytes;
    ApplyPatches(headers.patches, 0, patched.data(), patched.size());
    EXPECT_EQ(patched.mid(avi.changeEntryAt, 4), QByteArray("JUNK"))
        << "the palette change is kept out of the index";
    const qint64 sound = avi.soundHeaderAt;
    EXPECT_EQ(patched.mid(sound + 20, 4), Le32(2036)) << "a block lasts its samples";
    EXPECT_EQ(patched.mid(sound + 24, 4), Le32(22050)) << "at the sampling rate";
    EXPECT_EQ(patched.mid(sound + 32, 4), Le32(11)) << "the length in blocks";
    EXPECT_EQ(patched.mid(sound + 44, 4), Le32(0)) << "a stream of blocks, not of bytes";
    // Patches land wherever a read of the file starts.
    QByteArray piece = avi.bytes.mid(sound + 22, 10);
    ApplyPatches(headers.patches, sound + 22, piece.data(), piece.size());
    EXPECT_EQ(piece, patched.mid(sound + 22, 10));
}

// A picture's format chunk claiming 0xfffffff0 bytes (past its list): both streams are read
// from the mended list, and the demuxer is given the sizes the file should have had.
TEST(StreamHeaders, AnAviFormatChunkRunningPastItsListIsReadMended) {
    const QByteArray intact = MakeAvi().bytes;
    QByteArray lying = intact;
    const qint64 size = lying.indexOf("strf") + 4;
    lying.replace(size, 4, Le32(0xfffffff0u));
    const StreamHeaders headers = Read(lying);
    EXPECT_TRUE(headers.declaresPicture);
    EXPECT_FALSE(headers.mended.isEmpty());
    ASSERT_EQ(headers.pictures.size(), 1u);
    EXPECT_EQ(headers.pictures[0].width, 2);
    EXPECT_EQ(headers.pictures[0].palette.size(), 4u);
    EXPECT_EQ(headers.sounds.size(), 1u);
    QByteArray patched = lying;
    ApplyPatches(headers.patches, 0, patched.data(), patched.size());
    EXPECT_EQ(patched.mid(size, 4), intact.mid(size, 4));

    const StreamHeaders whole = Read(intact);
    EXPECT_TRUE(whole.declaresPicture);
    EXPECT_TRUE(whole.mended.isEmpty());
}

TEST(StreamHeaders, BrokenAndForeignFilesGiveNothingAndNeverRunPastTheirBytes) {
    const QByteArray avi = MakeAvi().bytes;
    for (const QByteArray& bytes : {QByteArray(), QByteArray("This is not a video."), avi.left(60),
                                    avi.left(avi.size() - 9), QByteArray(100000, '\0'),
                                    QByteArray("RIFF\xff\xff\xff\xff"
                                               "AVI LIST\xff\xff\xff\x7f",
                                               20)}) {
        const StreamHeaders headers = Read(bytes);
        for (const PictureHeader& picture : headers.pictures) {
            EXPECT_LE(picture.extraData.size(), bytes.size());
        }
    }
    EXPECT_EQ(Read(QByteArray("This is not a video.")).container, StreamHeaders::Container::None);
}

QByteArray SampleDescription(const char* type, int depth, int tableId,
                             const QByteArray& table = {}) {
    QByteArray entry = QByteArray(6, '\0') + Be16(1) + QByteArray(16, '\0') + Be16(160) +
                       Be16(120) + QByteArray(46, '\0') + Be16(std::uint16_t(depth)) +
                       Be16(std::uint16_t(tableId)) + table;
    return Box("stsd", Be32(0) + Be32(1) + Box(type, entry));
}

QByteArray Track(int id, const QByteArray& description) {
    const QByteArray tkhd =
        Box("tkhd", Be32(0) + Be32(0) + Be32(0) + Be32(std::uint32_t(id)) + QByteArray(68, '\0'));
    const QByteArray mdhd =
        Box("mdhd", Be32(0) + Be32(0) + Be32(0) + Be32(600) + Be32(600) + Be32(0));
    const QByteArray hdlr = Box("hdlr", Be32(0) + QByteArray("mhlrvide") + QByteArray(13, '\0'));
    return Box("trak", tkhd + Box("mdia", mdhd + hdlr + Box("minf", Box("stbl", description))));
}

TEST(StreamHeaders, AQuickTimeColourTableAndAFragmentedLength) {
    QByteArray table = Be32(0) + Be16(0x8000) + Be16(1);
    table += Be16(0) + Be16(0xffff) + Be16(0xffff) + Be16(0xffff); // white
    table += Be16(1) + Be16(0x1111) + Be16(0x2222) + Be16(0x3333);
    const QByteArray extends =
        Box("mvex", Box("trex", Be32(0) + Be32(2) + Be32(1) + Be32(24) + Be32(0) + Be32(0)));
    const QByteArray movie = Box("moov", Track(2, SampleDescription("smc ", 8, 0, table)) +
                                             Track(3, SampleDescription("rle ", 8, -1)) + extends);
    // Two fragments of track 2: 10 samples at the default 24 units, from 0; then 5 of 30
    // units each, from 600. The track ends at 750 units of 600 a second.
    const QByteArray first =
        Box("moof", Box("traf", Box("tfhd", Be32(0) + Be32(2)) + Box("trun", Be32(0) + Be32(10))));
    QByteArray durations;
    for (int i = 0; i < 5; ++i) {
        durations += Be32(30);
    }
    const QByteArray second =
        Box("moof", Box("traf", Box("tfhd", Be32(0) + Be32(2)) + Box("tfdt", Be32(0) + Be32(600)) +
                                    Box("trun", Be32(0x100) + Be32(5) + durations)));
    const QByteArray bytes = Box("ftyp", QByteArray("qt  ") + Be32(0)) + movie + first +
                             Box("mdat", QByteArray(64, '\0')) + second;
    const StreamHeaders headers = Read(bytes);
    EXPECT_EQ(headers.container, StreamHeaders::Container::QuickTime);
    ASSERT_EQ(headers.pictures.size(), 2u);
    const PictureHeader* smc = headers.Picture(2);
    ASSERT_NE(smc, nullptr);
    EXPECT_EQ(smc->codec, Fourcc("smc "));
    EXPECT_EQ(smc->bitsPerPixel, 8);
    EXPECT_EQ(smc->palette, (std::vector<std::uint32_t>{0xffffffffu, 0xff112233u}));
    // A table ID other than 0 means the Macintosh default, which the demuxer knows.
    ASSERT_NE(headers.Picture(3), nullptr);
    EXPECT_TRUE(headers.Picture(3)->palette.empty());
    EXPECT_EQ(headers.fragmentsEndNs, 1'250'000'000);
    EXPECT_EQ(Read(Box("ftyp", QByteArray("qt  ")) + movie.left(40)).pictures.size(), 0u);
}

} // namespace
