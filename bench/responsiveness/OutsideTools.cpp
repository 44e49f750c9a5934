#include "bench/responsiveness/OutsideTools.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace reelvane::bench {

bool RunTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(120'000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

namespace {

// The median wall time of a first frame by an outside tool, process start included.
double ToolFirstFrameMs(const QString& program, const QStringList& arguments, int rounds) {
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        if (!RunTool(program, arguments)) {
            Fail("an outside tool failed");
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return Median(times);
}

} // namespace

double GstLaunchFirstFrameMs(const QString& path, int rounds) {
    // Prerolls the file and ends after its first decoded frame.
    return ToolFirstFrameMs(QStringLiteral("gst-launch-1.0"),
                            {"-q", "filesrc", "location=" + path, "!", "decodebin", "!", "identity",
                             "eos-after=1", "!", "fakesink"},
                            rounds);
}

double FfmpegFirstFrameMs(const QString& path, int rounds) {
    return ToolFirstFrameMs(QStringLiteral("ffmpeg"),
                            {"-loglevel", "error", "-i", path, "-frames:v", "1", "-f", "null", "-"},
                            rounds);
}

// An AVI file of at least `megabytes` MiB: a 400 s Motion JPEG clip at 160 x 120 (about 6 KB a
// frame, as small as capture files come, so the most chunks per byte) repeated by ffmpeg
// without re-encoding. Past 1 GiB ffmpeg writes OpenDML, with indexes of that kind too.
QString MakeLargeAvi(const QTemporaryDir& dir, qint64 megabytes) {
    const QString seed = dir.filePath(QStringLiteral("seed.avi"));
    if (!RunTool(QStringLiteral("ffmpeg"), {"-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                            "testsrc=size=160x120:rate=25:duration=400", "-c:v",
                                            "mjpeg", "-q:v", "5", seed})) {
        Fail("ffmpeg could not make the seed clip");
    }
    const qint64 seedSize = QFileInfo(seed).size();
    const qint64 loops = (megabytes * 1024 * 1024 + seedSize - 1) / seedSize; // copies in all
    const QString large = dir.filePath(QStringLiteral("large.avi"));
    if (!RunTool(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-y", "-stream_loop", QString::number(loops - 1), "-i",
                  seed, "-c", "copy", large})) {
        Fail("ffmpeg could not make the large clip");
    }
    QFile::remove(seed);
    return large;
}

} // namespace reelvane::bench
