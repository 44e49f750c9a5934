#pragma once
// Uncompressed AVI pictures that the engine's AVI demuxer cannot describe or gets wrong: 1, 4
// and 8-bit palette pictures (the palette from the stream's format, and its changes in the
// file), and 16 and 32-bit RGB by their bit masks (5-5-5 without masks). Rows are stored
// bottom first unless the header gives a negative height, each padded to 4 bytes. They are
// converted to BGRx words (0xffRRGGBB), top row first.
#include "platform/StreamHeaders.h"

#include <cstdint>
#include <vector>

namespace reelvane {

// Whether the picture is one of these.
bool IsRawPicture(const PictureHeader& picture);
// The bytes of one stored picture.
std::int64_t RawPictureSize(const PictureHeader& picture);
// The palette in force at frame `frame`: the format's, with the changes before it made.
std::vector<std::uint32_t> PaletteAt(const PictureHeader& picture, std::int64_t frame);
// Converts one stored picture of `size` bytes into `out` (rows of `outStride` bytes); false
// when the bytes are not a whole picture.
bool ConvertRawPicture(const PictureHeader& picture, const std::vector<std::uint32_t>& palette,
                       const std::uint8_t* in, std::int64_t size, std::uint8_t* out, int outStride);

} // namespace reelvane
