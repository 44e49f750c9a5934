// Files the device must refuse or survive: nothing but a local regular file opens, broken
// media fail with the engine's message or play what they can, and nothing reaches a network.
#include "device/DeviceFixture.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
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

TEST_F(DeviceFixture, BrokenFilesFailWithTheEnginesMessage) {
    for (const char* name : {"empty.avi", "text.avi", "nodecoder.avi", "playlist.avi"}) {
        const std::string error = OpenError(*player, ClipPath(name));
        EXPECT_FALSE(error.empty()) << name << " opened";
        EXPECT_FALSE(player->IsOpen()) << name;
        EXPECT_TRUE(display->findChildren<QWidget*>().isEmpty()) << name;
    }
}

// A playlist disguised as a video names a listener on this machine; the device must not
// connect to it, whatever the playlist's kind.
TEST_F(DeviceFixture, PlaylistsMakeNoConnection) {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            ++connections;
            socket->close();
        }
    });
    const QString url = QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort());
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
    EXPECT_EQ(connections, 0);
}
