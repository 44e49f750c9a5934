/*
 * Encodes small pictures with EncodeBmp and compares the result byte by byte with files worked out
 * by hand, then hands it to Qt's reader as a second opinion. The U16 and U32 readers feed Parse,
 * whose Header goes to ExpectConsistentHeader. That helper works out row length, table size and
 * offsets from width, height and bits alone, so an encoder error cannot hide in the expected
 * values. The last test turns to the disk and checks replacement, the error text and what is left
 * in the folder.
 */
#include "capture/BmpWriter.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdint>

using namespace reelvane;

namespace {

// Reads four bytes, lowest first. Each goes through uchar because a plain char of 0x80 or more may
// be negative, and its sign would spill into the higher bytes. The caller must keep at + 3 inside
// the array, since nothing here checks it.
std::uint32_t U32(const QByteArray& b, int at) {
    return std::uint32_t(uchar(b[at])) | std::uint32_t(uchar(b[at + 1])) << 8 |
           std::uint32_t(uchar(b[at + 2])) << 16 | std::uint32_t(uchar(b[at + 3])) << 24;
}
std::uint16_t U16(const QByteArray& b, int at) {
    return std::uint16_t(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

// Fields stand in the order in which they lie in the encoded file, because Parse fills them by
// position. Moving one without changing Parse would silently swap values of the same type.
struct Header {
    std::uint32_t fileSize, reserved, pixelOffset, infoSize, width, height;
    std::uint16_t planes, bits;
    std::uint32_t compression, imageSize, xResolution, yResolution, used, important;
};

// The offsets cover a 14-byte file header and a 40-byte info header, ending at 54, where the
// colour table or the pixels begin. The array must hold at least those 54 bytes.
Header Parse(const QByteArray& b) {
    EXPECT_EQ(b.left(2), "BM");
    return Header{U32(b, 2),  U32(b, 6),  U32(b, 10), U32(b, 14), U32(b, 18),
                  U32(b, 22), U16(b, 26), U16(b, 28), U32(b, 30), U32(b, 34),
                  U32(b, 38), U32(b, 42), U32(b, 46), U32(b, 50)};
}

// The fields every file must have right, whatever its depth.
void ExpectConsistentHeader(const QByteArray& b, int width, int height, int bits) {
    const Header h = Parse(b);
    // Rows are rounded up to whole 32-bit words. Three pixels of 24 bits are 72 bits: (72 + 31) /
    // 32 gives 3 words, so 12 bytes.
    const std::uint32_t rowSize = (std::uint32_t(width) * bits + 31) / 32 * 4;
    // Up to 8 bits the table is full size whatever the image uses, four bytes an entry: 8 bytes
    // for 1 bit, 64 for 4 bits, 1024 for 8 bits. At 24 bits there is none.
    const std::uint32_t table = bits <= 8 ? (1u << bits) * 4 : 0;
    EXPECT_EQ(h.fileSize, std::uint32_t(b.size()));
    EXPECT_EQ(h.reserved, 0u);
    EXPECT_EQ(h.pixelOffset, 54 + table);
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, std::uint32_t(width));
    EXPECT_EQ(h.height, std::uint32_t(height));
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bits, bits);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.imageSize, rowSize * height);
    EXPECT_EQ(b.size(), 54 + table + rowSize * height);
    // The four fields are ORed together, so a single set bit in one of them fails the check.
    EXPECT_EQ(h.xResolution | h.yResolution | h.used | h.important, 0u);
}

TEST(BmpWriter, BitsForDepth) {
    // Depths without a file format of their own go up to the next one, 2 to 4 and 15 to 24. Those
    // above 24 come down to it, and 0 gives 24 too.
    const std::pair<int, int> cases[] = {{1, 1},   {4, 4}, {8, 8},   {16, 24}, {24, 24},
                                         {32, 24}, {2, 4}, {15, 24}, {30, 24}, {0, 24}};
    for (auto [depth, bits] : cases) {
        EXPECT_EQ(BmpBitsForDepth(depth), bits) << "depth " << depth;
    }
}

TEST(BmpWriter, TrueColourRowsAreBottomUpBgrAndPadded) {
    QImage image(3, 2, QImage::Format_RGB32); // 9 bytes a row, padded to 12
    image.setPixel(0, 0, qRgb(1, 2, 3));
    image.setPixel(1, 0, qRgb(4, 5, 6));
    image.setPixel(2, 0, qRgb(7, 8, 9));
    image.setPixel(0, 1, qRgb(10, 11, 12));
    image.setPixel(1, 1, qRgb(13, 14, 15));
    image.setPixel(2, 1, qRgb(16, 17, 18));
    for (int depth : {16, 24, 32}) {
        const QByteArray b = EncodeBmp(image, depth);
        ExpectConsistentHeader(b, 3, 2, 24);
        const QByteArray pixels = b.mid(54);
        // The second image row comes first, with blue before red: qRgb(10, 11, 12) becomes 12, 11,
        // 10. Three zero bytes bring each 9-byte row to 12.
        const char bottomThenTop[] = {12, 11, 10, 15, 14, 13, 18, 17, 16, 0, 0, 0,
                                      3,  2,  1,  6,  5,  4,  9,  8,  7,  0, 0, 0};
        EXPECT_EQ(pixels, QByteArray(bottomThenTop, sizeof bottomThenTop)) << depth;
    }
}

TEST(BmpWriter, EightBitKeepsAFullColourTableAndIndices) {
    QImage image(5, 2, QImage::Format_Indexed8); // rows of 5 bytes padded to 8
    QVector<QRgb> table;
    for (int i = 0; i < 256; ++i) {
        // The three channels run differently, so swapped ones show up. Entry 128 is red 128, green
        // 127, blue 64 and must be stored as 64, 127, 128, 0.
        table.append(qRgb(i, 255 - i, i / 2));
    }
    image.setColorTable(table);
    for (int x = 0; x < 5; ++x) {
        image.setPixel(x, 0, uint(x));
        // Indices from 250 to 254 check that values above 127 pass through unharmed.
        image.setPixel(x, 1, uint(250 + x));
    }
    const QByteArray b = EncodeBmp(image, 8);
    ExpectConsistentHeader(b, 5, 2, 8);
    for (int i : {0, 1, 128, 255}) {
        const char entry[] = {char(i / 2), char(255 - i), char(i), 0}; // blue, green, red, 0
        EXPECT_EQ(b.mid(54 + 4 * i, 4), QByteArray(entry, 4)) << i;
    }
    const char rows[] = {char(250), char(251), char(252), char(253), char(254), 0, 0, 0,
                         0,         1,         2,         3,         4,         0, 0, 0};
    EXPECT_EQ(b.mid(54 + 1024), QByteArray(rows, sizeof rows));
}

TEST(BmpWriter, FourAndOneBitPackFromTheHighBitsWithAPaddedTable) {
    QImage image(3, 1, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)});
    // Indices 2, 1, 0 pack two to a byte with the left pixel in the high half: 0x21, then 0x00,
    // then two bytes of padding.
    image.setPixel(0, 0, 2);
    image.setPixel(1, 0, 1);
    image.setPixel(2, 0, 0);
    const QByteArray four = EncodeBmp(image, 4);
    ExpectConsistentHeader(four, 3, 1, 4);
    EXPECT_EQ(four.mid(54, 12), QByteArray("\x00\x00\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00\x00", 12));
    EXPECT_EQ(four.mid(54 + 12, 52), QByteArray(52, '\0')); // 13 unused entries
    EXPECT_EQ(four.mid(54 + 64), QByteArray("\x21\x00\x00\x00", 4));

    // Ten pixels need a second byte, which shows how a partly filled byte is laid out.
    QImage mono(10, 1, QImage::Format_Mono);
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int x = 0; x < 10; ++x) {
        mono.setPixel(x, 0, uint(x % 3 == 0));
    }
    const QByteArray one = EncodeBmp(mono, 1);
    ExpectConsistentHeader(one, 10, 1, 1);
    EXPECT_EQ(one.mid(54, 8), QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8));
    // Pixels 1001001001: 0b10010010, then 0b01 and zero fill.
    EXPECT_EQ(one.mid(62), QByteArray("\x92\x40\x00\x00", 4));
}

// Qt's own BMP reader decodes every depth back to the picture that went in.
TEST(BmpWriter, TrueColourImagesConvertToEveryIndexedDepth) {
    // Only black and white occur, so even one bit loses nothing. Black corners at top left and
    // bottom right would move if the rows came out upside down.
    QImage image(7, 3, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(0, 0, 0));
    image.setPixel(6, 2, qRgb(0, 0, 0));
    image.setPixel(3, 1, qRgb(0, 0, 0));
    for (int bits : {1, 4, 8, 24}) {
        const QByteArray b = EncodeBmp(image, bits);
        ExpectConsistentHeader(b, 7, 3, bits);
        // QImage counts images of different formats as unequal, so the decoded one is brought to
        // the source's format first.
        const QImage decoded = QImage::fromData(b, "BMP").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(decoded.size(), image.size()) << bits;
        EXPECT_EQ(decoded, image) << bits;
    }
    // More colours than 16 still make a valid 4-bit file from the standard colours.
    QImage ramp(40, 1, QImage::Format_RGB32);
    for (int x = 0; x < 40; ++x) {
        // Reds from 0 to 234 in steps of 6 make 40 distinct colours. Exact pixels cannot be
        // expected, so only the header and Qt's ability to load the file are checked.
        ramp.setPixel(x, 0, qRgb(x * 6, 0, 0));
    }
    ExpectConsistentHeader(EncodeBmp(ramp, 4), 40, 1, 4);
    EXPECT_FALSE(QImage::fromData(EncodeBmp(ramp, 4), "BMP").isNull());
}

TEST(BmpWriter, WriteFileReplacesInOnePieceAndReportsCreationFailure) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("frame.bmp"));
    // The pixels are never set. That does no harm, as the file is compared with these same bytes
    // and not with a picture.
    const QByteArray bytes = EncodeBmp(QImage(2, 2, QImage::Format_RGB32), 24);
    WriteBmpFile(name, "old content that is longer than the new one, to see it replaced....");
    WriteBmpFile(name, bytes);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);

    // One path lies in a folder that does not exist, the other is itself a folder.
    for (const QString& bad : {dir.filePath(QStringLiteral("no/such/folder/x.bmp")), dir.path()}) {
        try {
            WriteBmpFile(bad, bytes);
            ADD_FAILURE() << "no error for " << bad.toStdString();
        } catch (const EFCreateError& error) {
            EXPECT_EQ(error.what(), "Cannot create file " + bad.toStdString());
        }
    }
    // Hidden entries are listed as well, so a temporary file left by a good or a failed write
    // would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"frame.bmp"}));
}

} // namespace
