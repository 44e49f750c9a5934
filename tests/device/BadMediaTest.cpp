// Files the device must refuse or survive: nothing but a local regular file opens, broken
// media fail with the engine's message or play what they can, and nothing reaches a network.
#include "device/DeviceFixture.h"
#include "device/Listener.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace reelvane;
using namespace reelvane::test;

namespace {

// Opens `path`; returns the error text, or an empty string when it opened.
std::string OpenError(TMediaPlayer& player, const QString& path) {
    player.SetFileName(path);
    try {
        player.Open();
    } catch (const EMCIDeviceError& error) {
        return error.what();
    }
    return {};
}

} // namespace

TEST_F(DeviceFixture, OnlyAbsolutePathsOfRegularFilesOpen) {
    const QString clip = ClipPath("mjpeg.avi");
    const struct {
        QString path;
        const char* why;
    } refused[] = {
        {QString(), "empty"},
        {QStringLiteral("mjpeg.avi"), "relative"},
        {QStringLiteral("file://") + clip, "file URL"},
        {QStringLiteral("http://127.0.0.1:9/clip.avi"), "web URL"},
        {ClipsDir(), "directory"},
        {QStringLiteral("/dev/zero"), "device"},
        {ClipPath("missing.avi"), "missing"},
    };
    for (const auto& entry : refused) {
        const std::string error = OpenError(*player, entry.path);
        EXPECT_FALSE(error.empty()) << entry.why << " opened";
        EXPECT_FALSE(player->IsOpen()) << entry.why;
    }
    // A failed open also closes what was open before.
    EXPECT_TRUE(OpenError(*player, clip).empty());
    EXPECT_FALSE(OpenError(*player, QStringLiteral("relative/clip.avi")).empty());
    EXPECT_FALSE(player->IsOpen());
}

TEST_F(DeviceFixture, BrokenFilesFailWithAReasonThatIsTrueAndTheEnginesMessage) {
    const struct {
        const char* name;
        const char* reason; // what the file is, or what it lacks
        const char* engine; // the engine's own words that follow
    } cases[] = {
        {"empty.avi", "This file is empty, not a video.", "TypeFind"},
        {"text.avi", "This is a text file, not a video.", "TypeFind"},
        {"playlist.avi", "This is a playlist, not a video.", "missing a plug-in"},
        {"page.avi", "This is a web page, not a video.", "missing a plug-in"},
        {"nodecoder.avi", "No installed decoder can read the video stream (fourcc 'QZXW').",
         "missing a plug-in"},
    };
    for (const auto& c : cases) {
        const std::string error = OpenError(*player, ClipPath(c.name));
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(std::string("The media engine says: ")), std::string::npos) << error;
        EXPECT_NE(error.find(c.engine), std::string::npos) << error;
        EXPECT_EQ(error.find("damaged"), std::string::npos)
            << "the file is not to blame: " << error;
        EXPECT_FALSE(player->IsOpen()) << c.name;
        EXPECT_TRUE(display->findChildren<QWidget*>().isEmpty()) << c.name;
    }
}

// A playlist disguised as a video names a listener on this machine; the device must not
// connect to it, whatever the playlist's kind.
TEST_F(DeviceFixture, PlaylistsMakeNoConnection) {
    ConnectionCounter listener;
    const QString url = listener.Url();
    const QString playlists[] = {
        "#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\n" + url +
            "a.ts\n#EXT-X-ENDLIST\n",
        "#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=100000\n" + url + "variant.m3u8\n",
        "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" "
        "type=\"static\" mediaPresentationDuration=\"PT2S\"><Period><AdaptationSet "
        "mimeType=\"video/mp4\"><Representation id=\"1\" bandwidth=\"1000\"><BaseURL>" +
            url + "v.mp4</BaseURL></Representation></AdaptationSet></Period></MPD>\n",
        "[playlist]\nFile1=" + url + "clip.avi\nNumberOfEntries=1\n",
        url + "clip.avi\n",
        "<asx version=\"3.0\"><entry><ref href=\"" + url + "clip.asf\"/></entry></asx>\n",
    };
    QTemporaryDir dir;
    int index = 0;
    for (const QString& contents : playlists) {
        for (const char* extension : {".avi", ".mov"}) {
            const QString path = dir.filePath(QStringLiteral("list%1%2").arg(index).arg(extension));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(contents.toUtf8());
            file.close();
            if (OpenError(*player, path).empty()) {
                player->Play();
                Settle(300);
                player->Close();
            }
        }
        ++index;
    }
    Settle(300);
    EXPECT_EQ(listener.Connections(), 0);
}
