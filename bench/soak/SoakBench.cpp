// A long session: open, play and stop, again and again, through the main window ("Play
// Se&lected" on the next file of the browser, play for a moment, "&Stop"), over clips of
// several kinds (H.264 with AAC sound, Motion JPEG with and without sound, H.264 at 1080p and
// at 160 x 120). The resident memory is read every ten cycles, with the video closed and its
// pipeline torn down, in a process of its own (this program again, with --child), with the
// allocator as the program tunes it and, beside it in the same run, as the C library comes;
// the figure after 20, 100 and 500 cycles is the median of the reading there and the four
// before it. Nothing limits the cores the processes run on.
// Target: with the program's tuning, the memory after 500 cycles within 5 MB of that after 100.
//
//   build/bench/soak/soak_bench [cycles]     (500)
#include "bench/BenchPlatform.h"
#include "bench/BenchTools.h"
#include "browser/FileListBox.h"
#include "platform/Allocator.h"
#include "platform/Look.h"
#include "platform/MediaPlayer.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

using namespace reelvane;
using namespace reelvane::bench;

namespace {

// The clips of the session, copied into the browser's folder under names that keep this
// order in the file list.
constexpr const char* kClips[][2] = {
    {"h264-aac.mov", "a.mov"}, {"sound.avi", "b.avi"}, {"h264-1080p.mov", "c.mov"},
    {"mjpeg.avi", "d.avi"},    {"h264.mov", "e.mov"},
};

long ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return -1;
}

int Child(int argc, char** argv, bool tuned, int cycles) {
    if (tuned) {
        TuneAllocator(); // as main() does, before any thread
    }
    PinBenchPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelvane"));
    ApplyClassicLook(app);
    QTemporaryDir program;
    QTemporaryDir settings;
    QTemporaryDir videos;
    for (const auto& clip : kClips) {
        if (!QFile::copy(ClipPath(clip[0]), videos.filePath(QString::fromLatin1(clip[1])))) {
            Fail("a clip is missing (build the clips first)");
        }
    }
    // AVI files play in the panel too.
    QFile winIni(settings.filePath(QStringLiteral("WIN.INI")));
    if (!winIni.open(QIODevice::WriteOnly) || winIni.write("[MCIAVI]\nDefaultVideo=Window\n") < 0) {
        Fail("cannot write WIN.INI");
    }
    winIni.close();
    auto* form = new TFormLauncher(
        TLauncherPlaces{program.path() + '/', settings.path() + '/', videos.path()});
    form->show();
    int presented = 0;
    QObject::connect(form->MediaPlayer1, &TMediaPlayer::FramePresented,
                     [&presented](std::int32_t) { ++presented; });
    const int files = int(std::size(kClips));
    for (int cycle = 1; cycle <= cycles; ++cycle) {
        form->ListBoxVideos->SetItemIndex((cycle - 1) % files);
        presented = 0;
        form->ButtonPlaySelectedClick();
        if (!Await([&] { return presented >= 6; })) {
            Fail("a play showed no pictures");
        }
        form->ButtonStopVideoClick();
        Await([] { return false; }, 30); // the stop's own refresh
        if (cycle % 10 == 0) {
            // Taken at a quiet moment: the video closed and its pipeline torn down, so what
            // is counted is what the session keeps, not a pipeline in flight.
            form->MediaPlayer1->Close();
            Await([] { return false; }, 500);
            std::printf("%d %ld\n", cycle, ResidentKb());
            std::fflush(stdout);
        }
    }
    delete form;
    return 0;
}

// The resident memory (kB) at each mark of a session in a child process.
std::map<int, long> Session(const char* self, bool tuned, int cycles) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing set by the user.
    for (const char* tuning : {"MALLOC_ARENA_MAX", "MALLOC_MMAP_THRESHOLD_",
                               "MALLOC_TRIM_THRESHOLD_", "GLIBC_TUNABLES"}) {
        environment.remove(QString::fromLatin1(tuning));
    }
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QString::fromLocal8Bit(self),
                {QStringLiteral("--child"),
                 tuned ? QStringLiteral("tuned") : QStringLiteral("plain"),
                 QString::number(cycles)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        Fail("a session did not finish");
    }
    std::map<int, long> marks;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 2) {
            marks[fields[0].toInt()] = fields[1].toLong();
        }
    }
    return marks;
}

// The figure after `cycle` cycles, in MB: the median of the readings at it and at the four
// tens before it. A single reading moves by a few MB with what the pools hold at that moment.
double FigureAfter(const std::map<int, long>& marks, int cycle) {
    std::vector<double> readings;
    for (int at = cycle - 40; at <= cycle; at += 10) {
        if (marks.count(at) != 0) {
            readings.push_back(double(marks.at(at)) / 1024);
        }
    }
    return Median(readings);
}

void Print(const char* what, const std::map<int, long>& marks, int last) {
    std::printf("%-30s %8.1f %8.1f %8.1f %+10.1f\n", what, FigureAfter(marks, 20),
                FigureAfter(marks, 100), FigureAfter(marks, last),
                FigureAfter(marks, last) - FigureAfter(marks, 100));
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0) {
        return Child(argc, argv, std::strcmp(argv[2], "tuned") == 0, std::atoi(argv[3]));
    }
    // Whole tens, at least 200, so that the readings the figures take are there.
    const int cycles = argc >= 2 ? std::max(200, std::atoi(argv[1]) / 10 * 10) : 500;
    std::printf("Open, play and stop through the window, %d cycles, %u cores; resident memory "
                "in MB\n",
                cycles, std::thread::hardware_concurrency());
    std::printf("%-30s %8s %8s %8s %10s\n", "allocator", "at 20", "at 100",
                ("at " + std::to_string(cycles)).c_str(), "100 -> end");
    const std::map<int, long> tuned = Session(argv[0], true, cycles);
    const std::map<int, long> plain = Session(argv[0], false, cycles);
    Print("as the program tunes it", tuned, cycles);
    Print("as the C library comes", plain, cycles);
    const double growth = FigureAfter(tuned, cycles) - FigureAfter(tuned, 100);
    std::printf("growth from 100 to %d cycles: %.1f MB (target at most 5 MB: %s); as the C library "
                "comes: %.1f MB\n",
                cycles, growth, growth <= 5 ? "met" : "MISSED",
                FigureAfter(plain, cycles) - FigureAfter(plain, 100));
    std::printf("(each figure the median of five readings, at the cycle and the four tens before "
                "it, with the video closed; single readings at 100 and %d: tuned %.1f and %.1f, "
                "as it comes %.1f and %.1f)\n",
                cycles, double(tuned.at(100)) / 1024, double(tuned.at(cycles)) / 1024,
                double(plain.at(100)) / 1024, double(plain.at(cycles)) / 1024);
    return 0;
}
