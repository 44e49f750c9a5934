// The AVI header list mended where a chunk claims to run past its list.
#include "platform/AviHeader.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace reelvane {
namespace {

QByteArray Le32(std::uint32_t value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// A chunk whose size field says `claimed` (its true size when not given).
QByteArray Chunk(const char* tag, const QByteArray& data,
                 std::optional<std::uint32_t> claimed = {}) {
    QByteArray chunk =
        QByteArray(tag, 4) + Le32(claimed.value_or(std::uint32_t(data.size()))) + data;
    return data.size() % 2 != 0 ? chunk + '\0' : chunk;
}

QByteArray List(const char* type, const QByteArray& chunks) {
    return Chunk("LIST", QByteArray(type, 4) + chunks);
}

QByteArray StreamHeader(const char* type) {
    return QByteArray(type, 4) + QByteArray(52, '\x01');
}
QByteArray PictureFormat() {
    return Le32(40) + QByteArray(36, '\x02');
}
QByteArray PcmFormat() {
    return QByteArray("\x01\x00", 2) + QByteArray(14, '\x03');
}
// A WAVEFORMATEX of a compressed sound with two bytes of its own after it.
QByteArray CompressedSoundFormat() {
    return QByteArray("\x55\x00", 2) + QByteArray(14, '\x03') + QByteArray("\x02\x00", 2) +
           QByteArray("\x04\x04", 2);
}

// The size field of the first `tag` chunk after `from` in `body`.
std::uint32_t SizeOf(const QByteArray& body, const char* tag, qsizetype from = 0) {
    return qFromLittleEndian<std::uint32_t>(body.constData() + body.indexOf(tag, from) + 4);
}

constexpr std::uint32_t kLie = 0xfffffff0;

TEST(AviHeader, AChunkRunningPastItsListIsReadAsItsOwnStructure) {
    const QByteArray junk = Chunk("JUNK", QByteArray(8, '\0'));
    const struct {
        const char* what;
        QByteArray stream;
        const char* tag;
        std::uint32_t mendedTo;
    } cases[] = {
        {"a picture's format",
         Chunk("strh", StreamHeader("vids")) + Chunk("strf", PictureFormat(), kLie) + junk, "strf",
         40},
        {"a PCM sound's format",
         Chunk("strh", StreamHeader("auds")) + Chunk("strf", PcmFormat(), kLie) + junk, "strf", 16},
        {"a compressed sound's format",
         Chunk("strh", StreamHeader("auds")) + Chunk("strf", CompressedSoundFormat(), kLie) + junk,
         "strf", 20},
        {"a stream header",
         Chunk("strh", StreamHeader("vids"), kLie) + Chunk("strf", PictureFormat()), "strh", 56},
        {"a chunk of no known structure",
         Chunk("strh", StreamHeader("vids")) + Chunk("strn", "name", kLie), "strn", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray body = QByteArray("hdrl") + List("strl", c.stream);
        const AviHeaderRepair repair = RepairAviHeader(body);
        EXPECT_EQ(SizeOf(body, c.tag), c.mendedTo);
        ASSERT_EQ(repair.mended.size(), 1) << repair.mended.join(" | ").toStdString();
        EXPECT_TRUE(repair.mended[0].contains("claimed 4294967280 bytes"))
            << repair.mended[0].toStdString();
        // What follows the mended chunk is read as it stands.
        EXPECT_EQ(RepairAviHeader(body).mended.size(), 0);
    }
}

TEST(AviHeader, AWholeHeaderListIsLeftAsItIsAndTellsWhetherItAnnouncesAPicture) {
    const QByteArray picture =
        List("strl", Chunk("strh", StreamHeader("vids")) + Chunk("strf", PictureFormat()));
    const QByteArray sound =
        List("strl", Chunk("strh", StreamHeader("auds")) + Chunk("strf", PcmFormat()));
    QByteArray both = "hdrl" + Chunk("avih", QByteArray(56, '\0')) + picture + sound;
    const QByteArray before = both;
    const AviHeaderRepair repair = RepairAviHeader(both);
    EXPECT_TRUE(repair.mended.isEmpty());
    EXPECT_TRUE(repair.declaresPicture);
    EXPECT_EQ(both, before);
    QByteArray soundOnly = "hdrl" + sound;
    EXPECT_FALSE(RepairAviHeader(soundOnly).declaresPicture);
    // A stream list that runs past the header list is cut to it.
    QByteArray runaway = "hdrl" + Chunk("LIST", "strl" + Chunk("strh", StreamHeader("vids")), 9000);
    RepairAviHeader(runaway);
    EXPECT_EQ(SizeOf(runaway, "LIST"), std::uint32_t(runaway.size() - 12));
}

} // namespace
} // namespace reelvane
