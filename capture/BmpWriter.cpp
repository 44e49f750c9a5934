/*
 * Turns an image into the bytes of a BMP file in memory and, as a separate step, puts such bytes
 * on disk. EncodeBmp settles the depth and works out the sizes first, because the headers state
 * offsets and lengths of data that is appended after them. True-colour rows are then copied almost
 * as they are, while lower depths go through ToIndexed and are packed into bits. No state is kept
 * between calls.
 */
#include "capture/BmpWriter.h"

#include "platform/Errors.h"

#include <QSaveFile>
#include <QVector>

#include <cstdint>

namespace reelvane {
namespace {

// Both sizes feed the pixel offset, so they must equal what EncodeBmp appends: 2+4+2+2+4 = 14
// bytes, then 40.
constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

// Low byte first on any host: 0x1234 is written as 34 12.
void Put16(QByteArray& out, std::uint16_t v) {
    out.append(char(v & 0xFF));
    out.append(char(v >> 8));
}

void Put32(QByteArray& out, std::uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8) {
        out.append(char((v >> shift) & 0xFF));
    }
}

// The standard 16 colours of a 16-colour display, used when a true-colour image has to go
// into a 4-bit file and has more than 16 colours of its own.
QVector<QRgb> Vga16Table() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// An 8-bit indexed copy of `image` whose colour table has at most `maxColors` entries.
QImage ToIndexed(const QImage& image, int maxColors) {
    const QImage::Format format = image.format();
    const bool indexed = format == QImage::Format_Indexed8 || format == QImage::Format_Mono ||
                         format == QImage::Format_MonoLSB;
    // Mono images are widened too, so that the encoder can read one index byte per pixel whatever
    // their bit order.
    if (indexed && image.colorCount() <= maxColors) {
        return image.convertToFormat(QImage::Format_Indexed8);
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    if (maxColors == 2) {
        return rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
            .convertToFormat(QImage::Format_Indexed8);
    }
    // Exact when the image has no more than 256 colours, as a screen of that depth has.
    QImage reduced = rgb.convertToFormat(QImage::Format_Indexed8, Qt::AvoidDither);
    // Only a limit of 16 can get here, since an Indexed8 table never exceeds 256 entries.
    if (reduced.colorCount() > maxColors) {
        reduced = rgb.convertToFormat(QImage::Format_Indexed8, Vga16Table(), Qt::AvoidDither);
    }
    return reduced;
}

} // namespace

// The results 1, 4, 8 and 24 map to themselves, so a depth that was already converted can be
// passed to EncodeBmp.
int BmpBitsForDepth(int displayDepth) {
    if (displayDepth == 1) {
        return 1;
    }
    if (displayDepth >= 2 && displayDepth <= 4) {
        return 4;
    }
    if (displayDepth >= 5 && displayDepth <= 8) {
        return 8;
    }
    return 24;
}

QByteArray EncodeBmp(const QImage& image, int bitsPerPixel) {
    const int bits = BmpBitsForDepth(bitsPerPixel);
    // 64-bit arithmetic keeps the size from wrapping before the check below. A null image counts
    // as 0 by 0 and yields headers and table only.
    const std::uint64_t width = std::uint64_t(std::max(image.width(), 0));
    const std::uint64_t height = std::uint64_t(std::max(image.height(), 0));
    // Rounds up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31) / 32 = 8
    // words, so 32 bytes.
    const std::uint64_t rowSize = (width * std::uint64_t(bits) + 31) / 32 * 4;
    const std::uint64_t tableEntries = bits <= 8 ? (1u << bits) : 0;
    const std::uint64_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + tableEntries * 4;
    const std::uint64_t fileSize = pixelOffset + rowSize * height;
    if (fileSize > 0xFFFFFFFFu) {
        throw Exception("Out of system resources");
    }

    QByteArray out;
    out.reserve(qsizetype(fileSize));
    out.append("BM", 2);
    Put32(out, std::uint32_t(fileSize));
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, std::uint32_t(pixelOffset));

    Put32(out, kInfoHeaderSize);
    Put32(out, std::uint32_t(width));
    Put32(out, std::uint32_t(height)); // positive: rows are stored bottom-up
    Put16(out, 1);                     // planes
    Put16(out, std::uint16_t(bits));
    Put32(out, 0); // BI_RGB, no compression
    Put32(out, std::uint32_t(rowSize * height));
    Put32(out, 0); // horizontal resolution
    Put32(out, 0); // vertical resolution
    Put32(out, 0); // colours used: all of the table
    Put32(out, 0); // important colours: all

    const int w = int(width);
    const int h = int(height);
    if (bits == 24) {
        // BGR888 has the file's own byte order, so rows need no swapping.
        const QImage bgr = image.convertToFormat(QImage::Format_BGR888);
        const QByteArray padding(qsizetype(rowSize - width * 3), '\0');
        for (int y = h - 1; y >= 0; --y) {
            // Copies just the pixel bytes, as the image's scan lines may carry padding of their
            // own.
            out.append(reinterpret_cast<const char*>(bgr.constScanLine(y)), qsizetype(width * 3));
            out.append(padding);
        }
        return out;
    }

    const int maxColors = 1 << bits;
    const QImage indexed = ToIndexed(image, maxColors);
    const QVector<QRgb> table = indexed.colorTable();
    for (int i = 0; i < maxColors; ++i) {
        const QRgb c = i < table.size() ? table[i] : 0;
        out.append(char(qBlue(c)));
        out.append(char(qGreen(c)));
        out.append(char(qRed(c)));
        out.append('\0');
    }
    const int pixelsPerByte = 8 / bits;
    const int mask = maxColors - 1;
    QByteArray row(qsizetype(rowSize), '\0');
    for (int y = h - 1; y >= 0; --y) {
        // Pixels are ORed in below, so bits of the previous row must be cleared first.
        row.fill('\0');
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            // Leftmost pixel in the highest bits of its byte.
            const int shift = (pixelsPerByte - 1 - x % pixelsPerByte) * bits;
            // At 4 bits, pixel 2 goes to byte 1 with shift 4 and pixel 3 to the same byte with
            // shift 0. The mask keeps an index from spilling into its neighbour.
            row[x / pixelsPerByte] =
                char(uchar(row[x / pixelsPerByte]) | ((line[x] & mask) << shift));
        }
        out.append(row);
    }
    return out;
}

void WriteBmpFile(const QString& fileName, const QByteArray& bytes) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        throw EFCreateError(("Cannot create file " + fileName).toStdString());
    }
    // Commit runs only after a complete write; otherwise the temporary file is discarded and an
    // existing file keeps its content.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        throw Exception("Stream write error");
    }
}

} // namespace reelvane
