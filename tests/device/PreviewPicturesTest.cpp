// The device's preview pictures (TMediaPlayer::RequestPreview) where the panel's picture at a
// position is not the picture track's frame at that time: past the end of a picture track
// shorter than the sound, its last frame; in a file of one picture (a still track, the cover of
// a file with sound alone), that picture at every position. The preview of a position is the
// picture a seek there shows, at the shape of the clips' own 160 x 120 pictures.
#include "device/DeviceFixture.h"

#include <optional>
#include <ostream>

using namespace reelvane;
using namespace reelvane::test;

namespace {

struct Standing {
    const char* clip;
    std::int32_t position;
    int shows; // the frame code of the picture there
};

void PrintTo(const Standing& standing, std::ostream* out) {
    *out << standing.clip;
}

class PreviewPictures : public DeviceFixture, public ::testing::WithParamInterface<Standing> {};

TEST_P(PreviewPictures, APositionPreviewsThePictureASeekThereShows) {
    const Standing standing = GetParam();
    const QString clip = QStringLiteral("matrix/") + QLatin1String(standing.clip);
    REELVANE_SKIP_UNLESS_MADE(clip);
    OpenClip(clip);
    ASSERT_GT(player->Length(), standing.position);
    std::optional<TPreviewPicture> picture;
    player->RequestPreview(standing.position);
    ASSERT_TRUE(WaitFor(
        [&] {
            picture = player->PreviewAt(standing.position);
            return picture && picture->exact;
        },
        std::chrono::seconds(30)))
        << "no picture";
    EXPECT_EQ(FrameNumberOf(picture->image), standing.shows);
    EXPECT_EQ(picture->image.size(), QSize(160, 120)) << "the picture's own shape";

    presented.clear();
    player->Seek(standing.position);
    ASSERT_TRUE(WaitFor([this] { return !presented.empty(); }));
    Settle();
    EXPECT_EQ(ShownFrame(), standing.shows);
}

INSTANTIATE_TEST_SUITE_P(Matrix, PreviewPictures,
                         ::testing::Values(Standing{"mov-sound-longer.mov", 1500, 24},
                                           Standing{"mov-still-with-sound.mov", 900, 0},
                                           Standing{"mov-cover.mov", 600, 0}),
                         [](const auto& info) {
                             return std::string(info.param.clip).substr(4, 5);
                         });

} // namespace
