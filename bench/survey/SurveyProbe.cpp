// Opens one video file on the program's media device and writes what the device makes of it,
// for bench/survey/survey.sh to set beside ffmpeg's decode of the same file:
//   survey_probe FILE OUTDIR [PICTURES]
// Prints "key value" lines: the open's outcome (or the refusal's words), the picture's size,
// the length in the device's units, the sound problem; then PICTURES frames spread over the
// file, each sought and saved as OUTDIR/frame-N.png with its position; then a play of the
// first three seconds and one of the last two, with their notices, and what the panel shows
// after the end (OUTDIR/end-panel.png).
#include "platform/Errors.h"
#include "platform/MediaPlayer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

using namespace reelvane;

namespace {

void Say(const char* key, const QString& value) {
    std::printf("%s %s\n", key, value.toUtf8().constData());
    std::fflush(stdout);
}

bool WaitFor(const std::function<bool()>& condition, int ms) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!condition()) {
        if (elapsed.elapsed() > ms) {
            return false;
        }
        QTest::qWait(5);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE OUTDIR [PICTURES]\n", argv[0]);
        return 2;
    }
    const QString path = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QDir out(QString::fromLocal8Bit(argv[2]));
    QDir().mkpath(out.path());
    const int pictures = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    QWidget display;
    display.setGeometry(0, 0, 4000, 4000);
    display.setAutoFillBackground(true);
    display.show();
    TMediaPlayer player;
    std::vector<int> notices;
    std::vector<std::int32_t> presented;
    QObject::connect(&player, &TMediaPlayer::OnNotify,
                     [&](TMediaPlayer* sender) { notices.push_back(sender->NotifyValue()); });
    QObject::connect(&player, &TMediaPlayer::FramePresented,
                     [&](std::int32_t position) { presented.push_back(position); });
    player.SetDisplay(&display);
    player.SetFileName(path);
    try {
        player.Open();
    } catch (const EMCIDeviceError& error) {
        Say("open", QStringLiteral("refused ") + QString::fromUtf8(error.what()));
        return 0;
    }
    player.SetDisplayRect(QRect(3, 3, 0, 0));
    Say("open", QStringLiteral("ok"));
    Say("video", player.HasVideo() ? QStringLiteral("yes") : QStringLiteral("no"));
    Say("size", QStringLiteral("%1x%2")
                    .arg(player.NaturalSize().width())
                    .arg(player.NaturalSize().height()));
    Say("length", QString::number(player.Length()));
    Say("sound-problem", player.SoundProblem());
    if (!player.HasVideo()) {
        return 0;
    }
    const std::int32_t length = player.Length();
    // Waits until the picture has stood still for a while after a seek; the position shown.
    auto settled = [&]() -> std::optional<std::int32_t> {
        if (!WaitFor([&] { return !presented.empty(); }, 20000)) {
            return std::nullopt;
        }
        std::size_t seen = 0;
        do {
            seen = presented.size();
            QTest::qWait(150);
        } while (presented.size() != seen);
        return presented.back();
    };
    for (int i = 0; i < pictures; ++i) {
        const std::int32_t target =
            pictures == 1 ? 0 : std::int32_t(std::int64_t(length - 1) * i / (pictures - 1));
        presented.clear();
        player.Seek(target);
        const std::optional<std::int32_t> shown = settled();
        const QString file = out.filePath(QStringLiteral("frame-%1.png").arg(i));
        if (!shown || player.FrameOnScreen().isNull() || !player.FrameOnScreen().save(file)) {
            Say("frame", QStringLiteral("%1 %2 none").arg(i).arg(target));
            continue;
        }
        Say("frame", QStringLiteral("%1 %2 %3").arg(i).arg(*shown).arg(file));
    }
    // The start of the file played, then its end: the last two seconds, and what the panel
    // shows after them.
    const bool avi = path.endsWith(QLatin1String(".avi")) || path.endsWith(QLatin1String(".AVI"));
    const std::int32_t tail = avi ? 50 : 2000;
    auto noticeText = [&](int notice) {
        return notice == TMediaPlayer::nvSuccessful
                   ? QStringLiteral("ok")
                   : QStringLiteral("notice %1 %2").arg(notice).arg(player.FailureReason());
    };
    notices.clear();
    player.SetStartPos(0);
    player.SetEndPos(std::min(length, avi ? 75 : 3000));
    player.Play();
    Say("play-start", WaitFor([&] { return !notices.empty(); }, 30000)
                          ? noticeText(notices.front())
                          : QStringLiteral("no notice"));
    notices.clear();
    player.SetStartPos(std::max(0, length - tail));
    player.Play();
    if (!WaitFor([&] { return !notices.empty(); }, 30000)) {
        Say("play-end", QStringLiteral("no notice"));
        return 0;
    }
    Say("play-end", noticeText(notices.front()));
    QTest::qWait(300);
    if (const std::optional<QRect> rect = player.DisplayRect()) {
        const QString file = out.filePath(QStringLiteral("end-panel.png"));
        display.grab(*rect).toImage().save(file);
        Say("end-panel", QStringLiteral("%1 %2").arg(player.Position()).arg(file));
    }
    return 0;
}
