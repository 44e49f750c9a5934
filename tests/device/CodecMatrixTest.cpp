// The codec and container matrix (tests/clips/make-matrix.sh): every clip either plays in
// the display showing its own frames, with its length, size and sound right, or fails at
// open with the engine's reason. None plays as if it had no picture.
#include "device/DeviceFixture.h"
#include "platform/Errors.h"
#include "platform/gst/SoundCount.h"

#include <set>
#include <utility>

using namespace reelvane;
using namespace reelvane::test;

namespace {

enum class Expect {
    Plays,         // picture (and sound, where it has sound) play
    PlaysSilently, // the picture plays; the sound cannot, and the device says why
    SoundOnly,     // no picture stream at all: sound alone, as always
    Still,         // one picture (frame 0) for the sound's length
    Refused,       // the open fails with the reason
};

struct MatrixRow {
    const char* name;
    Expect expect = Expect::Plays;
    bool sound = false;
    QSize size{160, 120};
    std::int32_t length = 0;     // 0: 25 frames for AVI, 1000 ms for MOV
    const char* words = nullptr; // what the refusal or the sound problem must name
    std::int64_t soundMs = 900;  // how far the decoded sound must reach

    bool IsAvi() const { return QString::fromLatin1(name).endsWith(QLatin1String(".avi")); }
    std::int32_t Length() const { return length != 0 ? length : IsAvi() ? 25 : 1000; }
    std::int32_t PositionOf(int frame) const { return IsAvi() ? frame : frame * 40; }
    int FrameAt(std::int32_t position) const { return IsAvi() ? position : position / 40; }
};

void PrintTo(const MatrixRow& row, std::ostream* out) {
    *out << row.name;
}

constexpr QSize kQcif(176, 144);
constexpr QSize kDv(720, 576);

const MatrixRow kRows[] = {
    // Pictures in AVI.
    {"avi-cinepak.avi"},
    {"avi-msvideo1-16.avi"},
    {"avi-msvideo1-8.avi"},
    {"avi-msrle-8.avi"},
    {"avi-mjpeg.avi"},
    {"avi-mpeg4.avi"},
    {"avi-xvid.avi"},
    {"avi-msmpeg4v2.avi"},
    {"avi-msmpeg4v3.avi"},
    {"avi-divx3.avi"},
    {"avi-h263.avi", Expect::Plays, false, kQcif},
    {"avi-h264.avi"},
    {"avi-h264-h264.avi"},
    {"avi-h264-X264.avi"},
    {"avi-h264-x264.avi"},
    {"avi-h264-avc1.avi"},
    {"avi-h264-AVC1.avi"},
    {"avi-h264-DAVC.avi"},
    {"avi-h264-SMV2.avi"},
    {"avi-h264-VSSH.avi"},
    {"avi-h264-Q264.avi"},
    {"avi-h264-V264.avi"},
    {"avi-h264-GAVC.avi"},
    {"avi-h264-UMSV.avi"},
    {"avi-h264-tshd.avi"},
    {"avi-hevc.avi"},
    {"avi-vp8.avi"},
    {"avi-vp9.avi"},
    {"avi-ffv1.avi"},
    {"avi-huffyuv.avi"},
    {"avi-utvideo.avi"},
    {"avi-utvideo-420.avi"},
    {"avi-magicyuv.avi"},
    {"avi-vcr2.avi"},
    {"avi-dvvideo.avi", Expect::Plays, false, kDv},
    {"avi-png.avi"},
    {"avi-raw-bgr24.avi"},
    {"avi-raw-pal8.avi"},
    {"avi-raw-rgb555.avi"},
    {"avi-raw-rgb565.avi"},
    {"avi-raw-8-palette-change.avi"},
    {"avi-raw-pal8-palettes.avi"},
    // Pictures in MOV.
    {"mov-cinepak.mov"},
    {"mov-cinepak-8.mov"},
    {"mov-smc.mov"},
    {"mov-rpza.mov", Expect::Plays, false, kQcif},
    {"mov-qtrle-16.mov"},
    {"mov-qtrle-24.mov"},
    {"mov-qtrle-32.mov"},
    {"mov-qtrle-gray.mov"},
    {"mov-qtrle-1.mov"},
    {"mov-qtrle-2.mov"},
    {"mov-qtrle-4.mov"},
    {"mov-qtrle-8.mov"},
    {"mov-svq1.mov"},
    {"mov-mjpeg.mov"},
    {"mov-mpeg4.mov"},
    {"mov-h263.mov", Expect::Plays, false, kQcif},
    {"mov-h264.mov"},
    {"mov-h264-avc3.mov"},
    {"mov-h264-fragmented.mov"},
    {"mov-hevc.mov"},
    {"mov-png.mov"},
    {"mov-prores.mov"},
    {"mov-dnxhr.mov", Expect::Plays, false, {256, 144}},
    {"mov-dvvideo.mov", Expect::Plays, false, kDv},
    {"mov-raw-rgb24.mov"},
    // Turned or mirrored by the track's display matrix: shown upright, at the upright size.
    {"mov-turned-90.mov"},
    {"mov-turned-180.mov"},
    {"mov-turned-270.mov"},
    {"mov-mirrored.mov"},
    {"mov-transposed.mov"},
    // Sound under a Motion JPEG picture. The container's length is its longest stream.
    {"avi-sound-pcm-u8.avi", Expect::Plays, true},
    {"avi-sound-pcm-s16le.avi", Expect::Plays, true},
    {"avi-sound-adpcm-ima-wav.avi", Expect::Plays, true},
    {"avi-sound-adpcm-ms.avi", Expect::Plays, true},
    {"avi-sound-mp2.avi", Expect::Plays, true},
    {"avi-sound-mp3.avi", Expect::Plays, true},
    {"avi-sound-aac.avi", Expect::Plays, true},
    {"avi-sound-ac3.avi", Expect::Plays, true},
    {"mov-sound-pcm-u8.mov", Expect::Plays, true},
    {"mov-sound-pcm-s16le.mov", Expect::Plays, true},
    {"mov-sound-adpcm-ima-qt.mov", Expect::Plays, true, {160, 120}, 1002},
    {"mov-sound-mp2.mov", Expect::Plays, true, {160, 120}, 1024},
    {"mov-sound-mp3.mov", Expect::Plays, true},
    {"mov-sound-aac.mov", Expect::Plays, true},
    {"mov-sound-ac3.mov", Expect::Plays, true},
    {"mov-sound-alac.mov", Expect::Plays, true},
    // Structure.
    {"avi-vp9-mp3.avi", Expect::Plays, true},
    {"mov-sound-ms-mp2.mov", Expect::Plays, true, {160, 120}, 1024},
    {"mov-still-first.mov", Expect::Plays, true, {192, 240}, 1002},
    {"mov-still-with-sound.mov", Expect::Still, true},
    {"mov-cover.mov", Expect::Still, true},
    {"mov-text-first.mov"},
    {"mov-timecode.mov"},
    {"mov-two-pictures.mov"},
    {"mov-sound-first.mov", Expect::Plays, true},
    {"avi-sound-first.avi", Expect::Plays, true},
    {"avi-no-index.avi", Expect::Plays, true},
    {"avi-audio-only.avi", Expect::SoundOnly, true},
    {"mov-audio-only.mov", Expect::SoundOnly, true},
    {"avi-unknown-sound.avi", Expect::PlaysSilently, false, {160, 120}, 0, "WAVE format 0x7a7a"},
    {"mov-unreadable-aac.mov", Expect::PlaysSilently, false, {160, 120}, 0, "AAC"},
    {"avi-unknown-picture.avi", Expect::Refused, false, {}, 0, "fourcc 'QZXW'"},
    {"avi-headers-only.avi", Expect::Refused, false, {}, 0, "damaged"},
    {"avi-lying-picture-format.avi", Expect::Plays, true},
    {"avi-lying-sound-format.avi", Expect::Plays, true},
    {"avi-lying-stream-header.avi", Expect::Plays, true},
    {"avi-short-picture-format.avi",
     Expect::Refused,
     false,
     {},
     0,
     "header announces a video stream"},
};

std::string RowName(const ::testing::TestParamInfo<MatrixRow>& info) {
    std::string name = info.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

} // namespace

class CodecMatrix : public DeviceFixture, public ::testing::WithParamInterface<MatrixRow> {
protected:
    void SetUp() override {
        gst::CountSoundInsteadOfPlaying();
        gst::ResetSoundCount();
        DeviceFixture::SetUp();
        display->resize(kDv.width() + 40, kDv.height() + 40); // room for the largest picture
    }

    // Plays from the start to the end; every picture presented on the way must show the
    // frame its position names.
    void PlaysItsOwnFramesToTheEnd(const MatrixRow& row) {
        std::vector<std::pair<std::int32_t, int>> shown; // position, frame on screen
        QObject::connect(
            player.get(), &TMediaPlayer::FramePresented, player.get(),
            [&](std::int32_t position) { shown.emplace_back(position, ShownFrame()); });
        player->SetStartPos(0);
        player->Play();
        ASSERT_TRUE(WaitForNotices(1)) << "the play must end";
        EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful})
            << player->FailureReason().toStdString();
        EXPECT_EQ(player->Position(), row.Length());
        std::set<int> frames;
        for (const auto& [position, frame] : shown) {
            EXPECT_EQ(frame, row.FrameAt(position)) << "at position " << position;
            frames.insert(frame);
        }
        // Frames may be skipped when the machine is busy, not most of them.
        EXPECT_GE(frames.size(), 13u);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(*frames.rbegin(), 24) << "the last frame was shown";
    }

    // The one picture stays at every position, and the position follows the sound.
    void StandsForTheWholeSound(const MatrixRow& row) {
        player->Seek(row.Length() / 2);
        ASSERT_TRUE(WaitForFrameAt(row.Length() / 2));
        EXPECT_EQ(ShownFrame(), 0);
        player->SetStartPos(0);
        player->Play();
        EXPECT_TRUE(WaitFor([this] { return player->Position() > 0; })) << "the position moves";
        ASSERT_TRUE(WaitForNotices(1)) << "the play must end";
        EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful})
            << player->FailureReason().toStdString();
        EXPECT_EQ(player->Position(), row.Length());
        EXPECT_EQ(ShownFrame(), 0);
        SoundReachedTheEnd(row);
    }

    void SoundReachedTheEnd(const MatrixRow& row) {
        const gst::SoundCount sound = gst::CountedSound();
        EXPECT_GT(sound.buffers, 0u) << "no decoded sound reached the output";
        EXPECT_GE(sound.endNs, row.soundMs * 1'000'000) << "the sound stopped early";
    }
};

TEST_P(CodecMatrix, PlaysWithItsPictureOrFailsAtOpenWithTheReason) {
    const MatrixRow row = GetParam();
    const QString clip = QStringLiteral("matrix/") + QLatin1String(row.name);
    REELVANE_SKIP_UNLESS_MADE(clip);
    player->SetDisplay(display.get());
    player->SetFileName(ClipPath(clip));
    presented.clear();

    if (row.expect == Expect::Refused) {
        try {
            player->Open();
            FAIL() << row.name << " opened";
        } catch (const EMCIDeviceError& error) {
            EXPECT_NE(std::string(error.what()).find(row.words), std::string::npos) << error.what();
        }
        EXPECT_FALSE(player->IsOpen());
        EXPECT_TRUE(display->findChildren<QWidget*>().isEmpty()) << "nothing shown";
        return;
    }

    player->Open();
    player->SetDisplayRect(QRect(3, 3, 0, 0));
    EXPECT_EQ(player->Length(), row.Length());
    if (row.expect == Expect::SoundOnly) {
        EXPECT_FALSE(player->HasVideo());
        EXPECT_EQ(player->DisplayRect(), std::nullopt);
        EXPECT_TRUE(player->SoundProblem().isEmpty());
        player->Play();
        ASSERT_TRUE(WaitForNotices(1));
        EXPECT_EQ(notices, std::vector<int>{TMediaPlayer::nvSuccessful});
        SoundReachedTheEnd(row);
        return;
    }

    ASSERT_TRUE(player->HasVideo()) << "a picture never plays as if there were none";
    EXPECT_EQ(player->NaturalSize(), row.size);
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); })) << "no first picture";
    EXPECT_EQ(ShownFrame(), 0);
    if (row.expect == Expect::Still) {
        StandsForTheWholeSound(row);
        return;
    }
    if (row.expect == Expect::PlaysSilently) {
        EXPECT_NE(player->SoundProblem().toStdString().find(row.words), std::string::npos)
            << player->SoundProblem().toStdString();
    } else {
        EXPECT_TRUE(player->SoundProblem().isEmpty()) << player->SoundProblem().toStdString();
    }

    // Straight to a frame, as a step or the slider goes.
    player->Seek(row.PositionOf(12));
    ASSERT_TRUE(WaitForFrameAt(row.PositionOf(12)));
    EXPECT_EQ(ShownFrame(), 12);

    gst::ResetSoundCount(); // the sound of the play from the start alone
    PlaysItsOwnFramesToTheEnd(row);
    if (row.sound) {
        SoundReachedTheEnd(row);
        // Timestamps rounded to the nanosecond may leave one between buffers; a break is more.
        EXPECT_LE(gst::CountedSound().largestGapNs, 1'000'000) << "the sound broke off on the way";
    } else {
        EXPECT_EQ(gst::CountedSound().buffers, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Clips, CodecMatrix, ::testing::ValuesIn(kRows), RowName);
