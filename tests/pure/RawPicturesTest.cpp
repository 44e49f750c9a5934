// Uncompressed AVI pictures converted to BGRx: every depth, both row orders, the palette and
// its changes, bit fields.
#include "platform/RawPictures.h"

#include <gtest/gtest.h>

#include <vector>

using namespace reelvane;

namespace {

// Pixels are 0xAARRGGBB words, which a little-endian machine keeps in memory as blue, green, red
// and then 0xff.
constexpr std::uint32_t kBlack = 0xff000000u;
constexpr std::uint32_t kWhite = 0xffffffffu;
constexpr std::uint32_t kRed = 0xffff0000u;
constexpr std::uint32_t kBlue = 0xff0000ffu;

// Converts one stored picture with the palette in force at the given frame. A refused conversion
// gives an empty vector, which can't pass for a result because a 2 by 2 picture gives four pixels.
std::vector<std::uint32_t> Convert(const PictureHeader& picture, std::vector<std::uint8_t> stored,
                                   std::int64_t frame = 0) {
    // Every expected colour has 0xff in its top byte, so a pixel left at zero fails the
    // comparison.
    std::vector<std::uint32_t> out(std::size_t(picture.width * picture.height), 0);
    const bool done = ConvertRawPicture(
        picture, PaletteAt(picture, frame), stored.data(), std::int64_t(stored.size()),
        reinterpret_cast<std::uint8_t*>(out.data()), picture.width * 4);
    return done ? out : std::vector<std::uint32_t>{};
}

PictureHeader Picture(int bits, std::uint32_t codec = 0, bool bottomUp = true) {
    PictureHeader picture;
    picture.width = 2;
    picture.height = 2;
    picture.bitsPerPixel = bits;
    picture.codec = codec;
    picture.bottomUp = bottomUp;
    picture.palette = {kBlack, kWhite, kRed, kBlue};
    return picture;
}

TEST(RawPictures, EveryDepthAndRowOrderGivesTheSamePicture) {
    // The picture: black white / red blue. Rows are padded to 4 bytes; bottom-up files store
    // the lower row first.
    const std::vector<std::uint32_t> expected{kBlack, kWhite, kRed, kBlue};
    struct Case {
        const char* what;
        PictureHeader picture;
        std::vector<std::uint8_t> stored;
    };
    PictureHeader bitFields = Picture(16, 3);
    bitFields.redMask = 0xF800;
    bitFields.greenMask = 0x07E0;
    bitFields.blueMask = 0x001F;
    PictureHeader twoColours = Picture(1);
    twoColours.palette = {kBlack, kWhite};
    // Each row takes 4 bytes, so every case stores 8. In the 4-bit case the high half of 0x23 is
    // the left pixel: entry 2, then 3, red then blue. 16-bit pixels are stored low byte first:
    // 0x00, 0x7C is 0x7C00, all five red bits, which must widen to a full 0xff.
    const Case cases[] = {
        {"8-bit, bottom row first", Picture(8), {2, 3, 0, 0, 0, 1, 0, 0}},
        {"8-bit, top row first", Picture(8, 0, false), {0, 1, 0, 0, 2, 3, 0, 0}},
        {"4-bit", Picture(4), {0x23, 0, 0, 0, 0x01, 0, 0, 0}},
        {"1-bit", twoColours, {0x40, 0, 0, 0, 0x40, 0, 0, 0}},
        {"16-bit 5-5-5", Picture(16), {0x00, 0x7C, 0x1F, 0x00, 0x00, 0x00, 0xFF, 0x7F}},
        {"16-bit 5-6-5 bit fields", bitFields, {0x00, 0xF8, 0x1F, 0x00, 0x00, 0x00, 0xFF, 0xFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint32_t> want = expected;
        // One bit can't tell four colours apart, so both rows hold 0x40, whose top two bits, 0 and
        // 1, give black then white.
        if (c.picture.bitsPerPixel == 1) {
            want = {kBlack, kWhite, kBlack, kWhite};
        }
        ASSERT_TRUE(IsRawPicture(c.picture));
        EXPECT_EQ(RawPictureSize(c.picture), std::int64_t(c.stored.size()));
        EXPECT_EQ(Convert(c.picture, c.stored), want);
    }
}

TEST(RawPictures, PaletteChangesHoldFromTheirFrameOn) {
    PictureHeader picture = Picture(8, 0, false);
    // A change holds its frame, the first palette entry it replaces and the new colours: {2, 1,
    // {kRed}} turns entry 1 red from frame 2 on.
    picture.paletteChanges = {{2, 1, {kRed}}, {4, 0, {kBlue, kBlue}}};
    const std::vector<std::uint8_t> stored{0, 1, 0, 0, 2, 3, 0, 0};
    EXPECT_EQ(Convert(picture, stored, 1), (std::vector{kBlack, kWhite, kRed, kBlue}));
    EXPECT_EQ(Convert(picture, stored, 2), (std::vector{kBlack, kRed, kRed, kBlue}));
    // Long after the change at frame 4, entries 2 and 3 still have the format's colours, as no
    // change covers them.
    EXPECT_EQ(Convert(picture, stored, 9), (std::vector{kBlue, kBlue, kRed, kBlue}));
    // A seek back starts again from the format's palette.
    EXPECT_EQ(Convert(picture, stored, 0), (std::vector{kBlack, kWhite, kRed, kBlue}));
}

TEST(RawPictures, WhatIsNotAWholeRawPictureIsRefused) {
    EXPECT_TRUE(Convert(Picture(8), {0, 1, 0}).empty()) << "short";
    EXPECT_FALSE(IsRawPicture(Picture(24))) << "the demuxer reads 24-bit pictures itself";
    EXPECT_FALSE(IsRawPicture(Picture(16, 3))) << "bit fields without masks";
    PictureHeader huge = Picture(8);
    // Only the width differs from the 8-bit picture accepted above, so the size alone must cause
    // the refusal.
    huge.width = 1 << 20;
    EXPECT_FALSE(IsRawPicture(huge));
}

} // namespace
