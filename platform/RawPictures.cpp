/*
 * Converts uncompressed pictures to 32-bit words, by palette lookup up to 8 bits per pixel and by
 * channel masks above that. A caller gets the palette for a frame from PaletteAt and hands it to
 * ConvertRawPicture, which tests the format and the input size itself before reading a row.
 * Nothing is kept between calls.
 */
#include "platform/RawPictures.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace reelvane {

namespace {

int Stride(const PictureHeader& picture) {
    // Rounds a row up to whole 32-bit units: 5 pixels of 8 bits are 40 bits, which gives 8 bytes.
    // The product is 64-bit so that it cannot overflow.
    return int((std::int64_t(picture.width) * picture.bitsPerPixel + 31) / 32 * 4);
}

// One channel of a masked pixel, scaled to 8 bits.
std::uint32_t Channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) {
        return 0;
    }
    const int shift = std::countr_zero(mask);
    const std::uint32_t largest = mask >> shift;
    // For mask 0x03e0 the shift is 5 and the largest value 31, so 31 becomes 255 and 16 becomes
    // 131.
    return ((pixel & mask) >> shift) * 255 / largest;
}

} // namespace

bool IsRawPicture(const PictureHeader& picture) {
    const int bits = picture.bitsPerPixel;
    if (picture.width <= 0 || picture.height <= 0 || picture.width > 16384 ||
        picture.height > 16384) {
        return false;
    }
    if (picture.codec == 0) {
        return bits == 1 || bits == 4 || bits == 8 || bits == 16;
    }
    return picture.codec == 3 && (bits == 16 || bits == 32) && picture.redMask != 0 &&
           picture.greenMask != 0 && picture.blueMask != 0;
}

std::int64_t RawPictureSize(const PictureHeader& picture) {
    return std::int64_t(Stride(picture)) * picture.height;
}

std::vector<std::uint32_t> PaletteAt(const PictureHeader& picture, std::int64_t frame) {
    std::vector<std::uint32_t> palette = picture.palette;
    // Filled up with opaque black, so every 8-bit index has a colour; ConvertRawPicture refuses a
    // shorter palette.
    palette.resize(256, 0xff000000u);
    for (const PaletteChange& change : picture.paletteChanges) {
        // Stopping here relies on the changes being in frame order. For frame 10, a change with
        // `beforeFrame` 10 still counts and one with 11 does not.
        if (change.beforeFrame > frame) {
            break;
        }
        for (std::size_t i = 0; i < change.colours.size() && change.first + i < 256; ++i) {
            palette[change.first + i] = change.colours[i];
        }
    }
    return palette;
}

bool ConvertRawPicture(const PictureHeader& picture, const std::vector<std::uint32_t>& palette,
                       const std::uint8_t* in, std::int64_t size, std::uint8_t* out,
                       int outStride) {
    if (!IsRawPicture(picture) || size < RawPictureSize(picture) || palette.size() < 256) {
        return false;
    }
    const int bits = picture.bitsPerPixel;
    const bool masked = picture.codec == 3;
    const std::uint32_t red = masked ? picture.redMask : 0x7c00;
    const std::uint32_t green = masked ? picture.greenMask : 0x03e0;
    const std::uint32_t blue = masked ? picture.blueMask : 0x001f;
    const int stride = Stride(picture);
    for (int y = 0; y < picture.height; ++y) {
        // Output rows run from the top, so a bottom-up picture is read from its last stored row
        // backwards.
        const std::uint8_t* row =
            in + std::int64_t(picture.bottomUp ? picture.height - 1 - y : y) * stride;
        auto* to = reinterpret_cast<std::uint32_t*>(out + std::int64_t(y) * outStride);
        for (int x = 0; x < picture.width; ++x) {
            std::uint32_t colour = 0;
            if (bits <= 8) {
                const int perByte = 8 / bits;
                // The leftmost pixel is in the highest bits: at 4 bits, pixel 0 is shifted by 4
                // and pixel 1 by 0.
                const int shift = 8 - bits * (1 + x % perByte);
                colour = palette[(row[x / perByte] >> shift) & ((1 << bits) - 1)];
            } else {
                std::uint32_t pixel = 0;
                // Only the pixel's own bytes are copied, so the upper half stays zero at 16 bits.
                std::memcpy(&pixel, row + x * (bits / 8), std::size_t(bits / 8)); // little-endian
                colour = 0xff000000u | Channel(pixel, red) << 16 | Channel(pixel, green) << 8 |
                         Channel(pixel, blue);
            }
            std::memcpy(to + x, &colour, 4);
        }
    }
    return true;
}

} // namespace reelvane
