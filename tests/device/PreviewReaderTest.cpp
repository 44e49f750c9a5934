// The slider preview's second reader of a file, on its own: the keyframe's picture and then
// the frame's, thumbnails of the picture's shape, the frames decoded as the device decodes
// them, the newest request winning, its threads below the program's, and the device's
// local-only rules.
#include "platform/gst/PreviewReader.h"
#include "device/Listener.h"
#include "platform/gst/Teardown.h"
#include "support/FrameCode.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

using namespace reelvane;
using namespace reelvane::test;

namespace {

struct Picture {
    quint64 id;
    int frame; // the frame code it shows
    QSize size;
    qint64 frameNs;
    bool exact;
};

// A reader of `clip` and what it hands back.
class Reader {
public:
    explicit Reader(const QString& path) : reader(path) {
        QObject::connect(
            &reader, &gst::PreviewReader::Ready,
            [this](quint64 id, const QImage& image, qint64 ns, qint64, bool exact) {
                pictures.push_back({id, FrameNumberOf(image), image.size(), ns, exact});
            });
        QObject::connect(&reader, &gst::PreviewReader::Failed,
                         [this](const QString& reason) { failure = reason; });
    }
    // The wait is generous: a sanitizer build on a busy machine decodes a keyframe interval of
    // this clip in seconds, and being slow is not what these tests look for.
    bool WaitForExact(quint64 id) {
        const auto exact = [&] {
            return !pictures.empty() && pictures.back().id == id && pictures.back().exact;
        };
        WaitFor([&] { return exact() || !failure.isEmpty(); }, std::chrono::seconds(30));
        return exact();
    }
    gst::PreviewReader reader;
    std::vector<Picture> pictures;
    QString failure;
};

constexpr qint64 kMs = 1'000'000;

TEST(PreviewReader, TheKeyframeBeforeTheTimeComesFirstThenTheFrameItself) {
    Reader long_(ClipPath(QStringLiteral("long.mov"))); // 5 fps, a keyframe every 10 frames
    long_.reader.Request(1, 27'500 * kMs, false);       // frame 137
    ASSERT_TRUE(long_.WaitForExact(1)) << long_.failure.toStdString();
    ASSERT_EQ(long_.pictures.size(), 2u);
    EXPECT_EQ(long_.pictures[0].frame, 130);
    EXPECT_FALSE(long_.pictures[0].exact);
    EXPECT_EQ(long_.pictures[0].frameNs, 26'000 * kMs);
    EXPECT_EQ(long_.pictures[1].frame, 137);

    // Straight to the frame; a keyframe asked for is itself the frame, and comes alone.
    long_.pictures.clear();
    long_.reader.Request(2, 40'100 * kMs, true);
    ASSERT_TRUE(long_.WaitForExact(2));
    EXPECT_EQ(long_.pictures.size(), 1u);
    EXPECT_EQ(long_.pictures.back().frame, 200);
    long_.pictures.clear();
    long_.reader.Request(3, 60'000 * kMs, false);
    ASSERT_TRUE(long_.WaitForExact(3));
    EXPECT_EQ(long_.pictures.size(), 1u);
    EXPECT_EQ(long_.pictures.back().frame, 300);

    // The newest request wins: one made at once after another is the one answered last, and
    // nothing of the first comes after the second's picture.
    long_.pictures.clear();
    long_.reader.Request(4, 100'500 * kMs, false);
    long_.reader.Request(5, 12'900 * kMs, false);
    ASSERT_TRUE(long_.WaitForExact(5));
    QTest::qWait(300);
    EXPECT_EQ(long_.pictures.back().id, 5u);
    EXPECT_EQ(long_.pictures.back().frame, 64);
}

TEST(PreviewReader, PicturesAreSmallAndKeepTheShapeThePictureIsShownIn) {
    struct Case {
        const char* clip;
        QSize thumbnail;
    };
    const Case cases[] = {
        {"mjpeg.avi", {160, 120}}, // already small enough
        {"vga.avi", {160, 120}},
        {"wide.avi", {160, 120}}, // 720 x 180 pixels, each a third as wide as high
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clip);
        Reader reader(ClipPath(QString::fromLatin1(c.clip)));
        reader.reader.Request(1, 400 * kMs, true);
        ASSERT_TRUE(reader.WaitForExact(1)) << reader.failure.toStdString();
        EXPECT_EQ(reader.pictures.back().size, c.thumbnail);
        EXPECT_EQ(reader.pictures.back().frame, 10);
    }
}

// The reader decodes a file as the device does, on clips of the codec matrix
// (tests/clips/make-matrix.sh): a picture its track turns or mirrors comes upright, at the
// upright shape; palette pictures in their own colours (the colour table of a QuickTime sample
// description, an AVI's palette changing at every picture); streams that only the program's own
// stream namer and decoders read; RGB whose pixels' shape the AVI demuxer gets wrong; before a
// cut clip's first keyframe, the first whole picture. Each picture on the way, the keyframe's
// too, carries a frame code that reads.
struct Decoded {
    const char* clip;
    int frame; // the frame asked for
    int shows; // the frame code of its picture
    QSize size{160, 120};
};

void PrintTo(const Decoded& decoded, std::ostream* out) {
    *out << decoded.clip;
}

class PreviewDecoding : public ::testing::TestWithParam<Decoded> {};

TEST_P(PreviewDecoding, ThePictureIsTheFrameTheDeviceShows) {
    const Decoded decoded = GetParam();
    const QString clip = QStringLiteral("matrix/") + QLatin1String(decoded.clip);
    REELVANE_SKIP_UNLESS_MADE(clip);
    Reader reader(ClipPath(clip));
    reader.reader.Request(1, (decoded.frame * 40 + 10) * kMs, false);
    ASSERT_TRUE(reader.WaitForExact(1)) << reader.failure.toStdString();
    for (const Picture& picture : reader.pictures) {
        EXPECT_GE(picture.frame, 0)
            << "a picture of the frame at " << picture.frameNs / kMs << " ms does not read";
        EXPECT_EQ(picture.size, decoded.size);
    }
    EXPECT_EQ(reader.pictures.back().frame, decoded.shows);
}

INSTANTIATE_TEST_SUITE_P(
    Matrix, PreviewDecoding,
    ::testing::Values(Decoded{"mov-turned-90.mov", 12, 12},
                      Decoded{"mov-transposed.mov", 12, 12}, // turned and mirrored at once
                      Decoded{"mov-cinepak-8.mov", 12, 12},
                      Decoded{"avi-raw-pal8-palettes.avi", 12, 12},
                      Decoded{"avi-utvideo.avi", 12, 12}, Decoded{"avi-raw-bgr24.avi", 12, 12},
                      Decoded{"h264-cut.mov", 5, 25}), // stored frame n shows frame n + 10
    [](const auto& info) { return TestNameOfClip(info.param.clip); });

// The nice values of this process's threads.
std::vector<int> ThreadNiceness() {
    std::vector<int> nice;
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // After the name in parentheses, the 17th field is the nice value.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        nice.push_back(fields.value(16).toInt());
    }
    return nice;
}

TEST(PreviewReader, ItsThreadsRunBelowTheProgramsOwn) {
    const auto lowered = [] {
        const std::vector<int> nice = ThreadNiceness();
        return std::count_if(nice.begin(), nice.end(), [](int n) { return n > 0; });
    };
    ASSERT_TRUE(gst::WaitForTeardowns(std::chrono::seconds(10))); // readers of other tests
    EXPECT_EQ(lowered(), 0);
    {
        Reader reader(ClipPath(QStringLiteral("long.mov")));
        reader.reader.Request(1, 27'500 * kMs, false);
        ASSERT_TRUE(reader.WaitForExact(1));
        // The reader's own thread, the demuxer's and the decoder's streaming threads at least.
        EXPECT_GE(lowered(), 3);
        const std::vector<int> nice = ThreadNiceness();
        EXPECT_GT(std::count(nice.begin(), nice.end(), 0), 0) << "the program's own threads stay";
    }
    // Gone with the reader: no lowered thread is left for another pipeline to be given.
    ASSERT_TRUE(gst::WaitForTeardowns(std::chrono::seconds(10)));
    EXPECT_EQ(lowered(), 0);
}

// As the device, the reader never reaches a network: a playlist naming a listener on this
// machine gives no picture and no connection.
TEST(PreviewReader, APlaylistGivesNoPictureAndNoConnection) {
    ConnectionCounter listener;
    const QString url = listener.Url();
    const QString playlists[] = {
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + url +
            "a.ts\n#EXT-X-ENDLIST\n",
        "[playlist]\nFile1=" + url + "clip.avi\nNumberOfEntries=1\n",
        url + "clip.avi\n",
    };
    QTemporaryDir dir;
    int index = 0;
    for (const QString& contents : playlists) {
        const QString path = dir.filePath(QStringLiteral("list%1.mov").arg(index++));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents.toUtf8());
        file.close();
        Reader reader(path);
        reader.reader.Request(1, 0, false);
        EXPECT_TRUE(WaitFor([&] { return !reader.failure.isEmpty(); })) << index;
        EXPECT_TRUE(reader.pictures.empty());
    }
    QTest::qWait(300);
    EXPECT_EQ(listener.Connections(), 0);
}

} // namespace
