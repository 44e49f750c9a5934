#pragma once
// Windows BMP files in their Windows 3.x form: a 14-byte file header, the 40-byte
// BITMAPINFOHEADER, a colour table for 1, 4 and 8 bits per pixel, then uncompressed rows
// bottom row first, each padded to a multiple of 4 bytes.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace reelvane {

// Bits per pixel written for a display of `displayDepth` bits: 1, 4, 8 and 24 are kept; 16
// and 32 become 24. Other depths (2, 15, 30 ...) go to the smallest format that holds them:
// 2 → 4, 15 and anything above 8 → 24, 0 or less → 24.
int BmpBitsForDepth(int displayDepth);

// The whole file for `image` at `bitsPerPixel` (taken through BmpBitsForDepth). For 1, 4 and
// 8 bits the image's own colour table is used when it fits, else the image is converted to
// an indexed one; the table is padded with zero entries to 2^bits. Throws reelvane::Exception
// ("Out of system resources") for an image whose file would not fit 32-bit sizes.
QByteArray EncodeBmp(const QImage& image, int bitsPerPixel);

// Writes `bytes` as `fileName` in one piece: into a temporary file beside it, renamed over
// the name at the end, so no half-written file is ever left. Throws EFCreateError("Cannot
// create file " + fileName) when the file cannot be created, and reelvane::Exception("Stream
// write error") when writing it fails.
void WriteBmpFile(const QString& fileName, const QByteArray& bytes);

} // namespace reelvane
