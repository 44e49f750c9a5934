// Start-up: process start -> the main window painted with its file list filled, started in an
// empty folder and in a folder of 10,000 videos, beside a minimal Qt window the benchmark
// builds. Each start is a new process (this program run again with --child, in the folder),
// timed by this one from starting it to the child's word that it has painted; the kinds of
// start take turns, the first of each round alternating.
//   - launcher: what main() does without arguments (the allocator tuned, the session bus
//     asked, the current folder and the volumes read ahead, the fonts and the engine made ready on
//     threads, the application, the classic look, TFormLauncher in the current folder, Start()),
//     finished once the file list's view has been painted holding every video of the folder;
//   - minimal window: QApplication and a QWidget, finished once it has been painted; once bare
//     and once holding a line of text in a QLabel, which loads the font database as every
//     window with text must.
// All run in this same executable, so they load the same libraries. The platform is the
// display in DISPLAY when there is one, else offscreen.
// Target: the launcher within 1.25 x the bare minimal window in both folders.
//
//   build/bench/startup/startup_bench [rounds]
#include "bench/BenchPlatform.h"
#include "bench/BenchTools.h"
#include "browser/FileListBox.h"
#include "browser/FolderReader.h"
#include "browser/FolderScan.h"
#include "browser/Volumes.h"
#include "platform/Allocator.h"
#include "platform/Look.h"
#include "platform/SessionBus.h"
#include "platform/StartAhead.h"
#include "shell/FrameGlyphs.h"
#include "shell/Rvdeck.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace reelvane;
using namespace reelvane::bench;

namespace {

constexpr int kFolderVideos = 10'000;

// Says "painted" on stdout and ends the process at once: the figure ends at the paint, and
// what tearing down costs is no part of starting.
[[noreturn]] void SayPainted() {
    std::fputs("painted\n", stdout);
    std::fflush(stdout);
    _exit(0);
}

// Calls SayPainted after the first paint of `widget` once `ready` holds.
class PaintWatch : public QObject {
public:
    PaintWatch(QWidget* widget, std::function<bool()> ready) : ready_(std::move(ready)) {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && ready_()) {
            // After this paint has been done and flushed.
            QTimer::singleShot(0, [] { SayPainted(); });
        }
        return false;
    }

private:
    std::function<bool()> ready_;
};

int Launcher(int argc, char** argv, const QString& places, int videos) {
    TuneAllocator();
    KeepOffUnusableSessionBus(kSessionBusWait);
    ReadFolderAhead(CurrentDirectoryPath(), QLatin1String(TFileListBox::kDefaultMask));
    ReadVolumesAhead();
    TStartAhead ahead;
    QApplication app(argc, argv);
    ahead.ApplicationMade();
    QApplication::setApplicationName(QStringLiteral("Reelvane"));
    ApplyClassicLook(app);
    QApplication::setWindowIcon(ApplicationIcon());
    TLauncherPlaces where;
    where.programDir = places + QStringLiteral("/program/");
    where.windowsDir = places + QStringLiteral("/windows/");
    auto* form = new TFormLauncher(where);
    QAbstractItemView* view = form->ListBoxVideos;
    PaintWatch watch(view->viewport(), [view, videos] {
        return view->model() != nullptr && view->model()->rowCount() == videos;
    });
    form->Start();
    ahead.PrepareEngineAfterPaint(form);
    return QApplication::exec();
}

int Minimal(int argc, char** argv, bool withText) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    if (withText) {
        auto* label = new QLabel(QStringLiteral("Reelvane"), &window);
        label->move(10, 10);
    }
    PaintWatch watch(&window, [] { return true; });
    window.show();
    return QApplication::exec();
}

struct Kind {
    const char* name;
    QStringList arguments;
    QString folder; // where it starts
    std::vector<double> ms;
};

// Starts `kind` and returns the milliseconds until it says it painted.
double TimedStart(const char* self, const Kind& kind) {
    QProcess child;
    child.setWorkingDirectory(kind.folder);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    // The child starts elsewhere: the program by its absolute path.
    child.start(QFileInfo(QString::fromLocal8Bit(self)).absoluteFilePath(), kind.arguments);
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(20000)) {
            Fail("a started process never painted");
        }
    }
    const double ms = MsSince(clock);
    if (child.readLine().trimmed() != "painted") {
        Fail("a started process said something else");
    }
    child.waitForFinished(20000);
    return ms;
}

void MakeFolder(const QString& folder, int videos) {
    for (int i = 0; i < videos; ++i) {
        QFile file(folder + QString::asprintf("/clip%05d.avi", i));
        if (!file.open(QIODevice::WriteOnly)) {
            Fail("cannot make the folder of videos");
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("DISPLAY") == nullptr) {
        bench::PinBenchPlatform();
    }
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        if (argc > 4 && std::strcmp(argv[2], "launcher") == 0) {
            return Launcher(1, argv, QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
        }
        return Minimal(1, argv, std::strcmp(argv[2], "text") == 0);
    }
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir work;
    const QString empty = work.filePath(QStringLiteral("empty"));
    const QString full = work.filePath(QStringLiteral("videos"));
    const QString places = work.filePath(QStringLiteral("places"));
    for (const QString& dir :
         {empty, full, places + QStringLiteral("/program"), places + QStringLiteral("/windows")}) {
        if (!QDir().mkpath(dir)) {
            Fail("cannot make the benchmark's folders");
        }
    }
    MakeFolder(full, kFolderVideos);

    const QString child = QStringLiteral("--child");
    Kind kinds[] = {
        {"minimal window", {child, QStringLiteral("bare")}, empty, {}},
        {"minimal window with a line of text", {child, QStringLiteral("text")}, empty, {}},
        {"launcher, empty folder",
         {child, QStringLiteral("launcher"), places, QStringLiteral("0")},
         empty,
         {}},
        {"launcher, folder of 10,000 videos",
         {child, QStringLiteral("launcher"), places, QString::number(kFolderVideos)},
         full,
         {}},
    };
    constexpr int kKinds = int(std::size(kinds));
    for (const Kind& kind : kinds) { // warm-up: the libraries and the folders in the caches
        TimedStart(argv[0], kind);
    }
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < kKinds; ++turn) {
            Kind& kind = kinds[(turn + round) % kKinds];
            kind.ms.push_back(TimedStart(argv[0], kind));
        }
    }
    std::printf("startup_bench: process start -> window painted (list filled), %d rounds, "
                "medians, platform %s\n",
                rounds, std::getenv("DISPLAY") != nullptr ? "xcb" : "offscreen");
    const double bare = Median(kinds[0].ms);
    const double text = Median(kinds[1].ms);
    for (int launcher : {2, 3}) {
        PrintRow(kinds[launcher].name, Median(kinds[launcher].ms), kinds[0].name, bare,
                 Bound::Ratio, 1.25);
        PrintRow(kinds[launcher].name, Median(kinds[launcher].ms), kinds[1].name, text,
                 Bound::Ratio, 1.25);
    }
    return 0;
}
