// The file list on large folders, against a bare std::filesystem pass over the same folder that
// collects the matching names:
//
//   build/bench/browser/browser_bench
//
// Three folders: 10,000 files (300 videos), 100,000 files (80,001 videos), and 100,000 files
// whose video names all have accented letters. Prints
// - the median time per fill of the list and of the bare pass run just before it, and the
//   median of their ratios;
// - the resident memory the list of 100,000 files adds, beside the size of the names it holds;
// - the longest time one event held the GUI while the list scrolls: the first wheel notch after
//   a fill, 200 quick notches queued at once (with the time until the last one is on screen),
//   dragging the scroll bar's thumb to the end and back, End, Home and Page Down keys, and
//   typing the start of a name;
// - the same for the whole main window started in the folder of 100,000 files.
#include "browser/FileListBox.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QWheelEvent>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

struct FolderShape {
    int files;
    int videos;
    bool accented; // every video name has accented letters, as in a French or German folder
};
constexpr FolderShape kShapes[] = {
    {10000, 300, false}, {100000, 80001, false}, {100000, 80001, true}};
constexpr int kLarge = 1;

// Names spread so that the list's sort has real work: mixed case, both extensions, digits in
// the middle, lengths like those of real recordings.
QString VideoName(int i, bool accented) {
    static const char* const stems[] = {"clip", "Holiday ", "capture_", "Take ", "scene-",
                                        "rec",  "Family ",  "DSC",      "test",  "Camera "};
    static const char* const accentedStems[] = {"été ",  "Fête ",  "Über_",    "Noël ", "café-",
                                                "Ärger", "Crème ", "Déjà vu ", "naïf",  "Señor "};
    return QString("%1%2%3 %4.%5")
        .arg(QChar(i % 2 ? 'a' + i % 26 : 'A' + i % 26))
        .arg(QString::fromUtf8((accented ? accentedStems : stems)[(i / 26) % 10]))
        .arg((i * 7919) % 100003)
        .arg(i % 97)
        .arg(i % 3 == 0   ? "AVI"
             : i % 3 == 1 ? "mov"
                          : "avi");
}

QString MakeFolder(QTemporaryDir& dir, FolderShape shape) {
    const char* const others[] = {".txt", ".jpg", ".mp3", ".avi.part", ".srt"};
    for (int i = 0; i < shape.files; ++i) {
        const QString name = i < shape.videos ? VideoName(i, shape.accented)
                                              : QString("file%1%2").arg(i).arg(others[i % 5]);
        QFile file(dir.path() + "/" + name);
        if (!file.open(QIODevice::WriteOnly)) {
            std::abort();
        }
    }
    for (int i = 0; i < 20; ++i) {
        QDir(dir.path()).mkdir(QString("folder%1.avi").arg(i));
    }
    return dir.path();
}

QString gFolders[std::size(kShapes)];

bool IsVideoName(const std::string& name) {
    if (name.size() < 4 || name[0] == '.') {
        return false;
    }
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".avi" || tail == ".mov";
}

// The baseline: one bare std::filesystem pass that collects the matching names.
size_t BarePass(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (IsVideoName(name) && entry.is_regular_file()) {
            names.push_back(std::move(name));
        }
    }
    benchmark::DoNotOptimize(names);
    return names.size();
}

template <typename Work> double MillisecondsOf(const Work& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// A large folder's names arrive from a pool thread: the fill ends when they are in the list.
void WaitUntilFilled(const reelvane::TFileListBox& list) {
    while (list.IsReading()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

// Each iteration times the bare pass and then the list's fill of the same folder, back to
// back, so that both meet the same load from other work on the machine; the figures are the
// medians over the iterations. With `paint`, the fill includes the list's layout and paint as
// the user sees it.
void FillAgainstBarePass(benchmark::State& state, bool paint) {
    const QString folder = gFolders[state.range(0)];
    reelvane::TFileListBox list;
    list.resize(129, 159);
    list.show();
    std::vector<double> bare;
    std::vector<double> fill;
    std::vector<double> ratio;
    for (auto _ : state) {
        bare.push_back(MillisecondsOf([&] { BarePass(folder.toStdString()); }));
        fill.push_back(MillisecondsOf([&] {
            list.SetDirectory(folder);
            WaitUntilFilled(list);
            if (paint) {
                list.viewport()->repaint();
                QCoreApplication::processEvents();
            }
        }));
        ratio.push_back(fill.back() / bare.back());
        state.SetIterationTime(fill.back() / 1000);
    }
    state.counters["names"] = double(list.Count());
    state.counters["bare_ms"] = Median(bare);
    state.counters["fill_ms"] = Median(fill);
    state.counters["ratio"] = Median(ratio);
}

void TFileListBox_Fill(benchmark::State& state) {
    FillAgainstBarePass(state, false);
}
void TFileListBox_FillAndPaint(benchmark::State& state) {
    FillAgainstBarePass(state, true);
}

void Folders(benchmark::internal::Benchmark* benchmark) {
    for (int folder = 0; folder < int(std::size(kShapes)); ++folder) {
        benchmark->Arg(folder);
    }
    benchmark->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(15);
}
BENCHMARK(TFileListBox_Fill)->Apply(Folders);
BENCHMARK(TFileListBox_FillAndPaint)->Apply(Folders);

// Prints each folder's medians and ratios as a table at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        runs_.insert(runs_.end(), runs.begin(), runs.end());
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (size_t folder = 0; folder < std::size(kShapes); ++folder) {
            const FolderShape& shape = kShapes[folder];
            std::printf("\nFolder: %d files, %d videos%s (plus 20 folders named *.avi)\n",
                        shape.files, shape.videos, shape.accented ? " with accented names" : "");
            const std::string tag = "/" + std::to_string(folder) + "/";
            for (const Run& run : runs_) {
                const std::string name = run.benchmark_name();
                const size_t at = name.find(tag);
                if (at == std::string::npos) {
                    continue;
                }
                const auto counter = [&](const char* key) { return run.counters.at(key).value; };
                std::printf("%-28s %8.3f ms per fill, bare pass %8.3f ms, ratio %.2f\n",
                            name.substr(0, at).c_str(), counter("fill_ms"), counter("bare_ms"),
                            counter("ratio"));
            }
        }
    }

private:
    std::vector<Run> runs_;
};

// Times every event the application dispatches from its loop; nested dispatches count towards
// the outer one, so the longest entry is the longest time the GUI could not answer.
class TimedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        if (depth_++ > 0) {
            const bool handled = QApplication::notify(receiver, event);
            --depth_;
            return handled;
        }
        QElapsedTimer timer;
        timer.start();
        const bool handled = QApplication::notify(receiver, event);
        longest_ = std::max(longest_, timer.nsecsElapsed());
        --depth_;
        return handled;
    }
    void ResetLongest() { longest_ = 0; }
    double LongestMs() const { return double(longest_) / 1e6; }

private:
    int depth_ = 0;
    qint64 longest_ = 0;
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stol(line.substr(6));
        }
    }
    return -1;
}

// Runs the queued events (paints included) until none is left; returns the elapsed time in ms.
double DrainEvents() {
    QElapsedTimer timer;
    timer.start();
    // Zero-time timers (the view's delayed layout) and the paints they cause need a few rounds.
    for (int round = 0; round < 10; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void PostWheel(QWidget* viewport, int notches) {
    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
    for (int i = 0; i < notches; ++i) {
        QCoreApplication::postEvent(
            viewport, new QWheelEvent(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
    }
}

// The list as it stands in the main window, over the folder of 100,000 files.
void MeasureLargeFolder(TimedApplication& app, const QString& folder, const QString& warmUp,
                        int namesBytes) {
    // The style, fonts and collation data load once per process; they are not the list's.
    {
        reelvane::TFileListBox first;
        first.SetDirectory(warmUp);
        first.show();
        DrainEvents();
    }
    const long before = ResidentKiB();
    auto* list = new reelvane::TFileListBox;
    list->resize(129, 159);
    list->SetDirectory(folder);
    list->show();
    WaitUntilFilled(*list);
    DrainEvents();
    const long filled = ResidentKiB();

    std::printf("\nThe list of 100,000 files (%d videos):\n", list->Count());
    std::printf("  resident memory added by the list: %.1f MB; the names themselves: %.1f MB"
                " (%.1f times)\n",
                double(filled - before) / 1024, double(namesBytes) / (1024 * 1024),
                double(filled - before) * 1024 / namesBytes);

    QWidget* viewport = list->viewport();
    app.ResetLongest();
    PostWheel(viewport, 1);
    DrainEvents();
    std::printf("  first wheel notch after the fill: longest stall %.2f ms\n", app.LongestMs());

    app.ResetLongest();
    PostWheel(viewport, 200);
    const double latency = DrainEvents();
    std::printf("  200 quick wheel notches: longest stall %.2f ms, all on screen after %.1f ms"
                " (scrolled to row %d)\n",
                app.LongestMs(), latency, list->verticalScrollBar()->value());

    app.ResetLongest();
    QScrollBar* bar = list->verticalScrollBar();
    for (int step = 0; step <= 100; ++step) {
        bar->setSliderPosition(bar->maximum() * (step <= 50 ? step : 100 - step) / 50);
        DrainEvents();
    }
    std::printf("  thumb dragged to the end and back in 100 steps: longest stall %.2f ms\n",
                app.LongestMs());

    app.ResetLongest();
    list->setFocus();
    for (Qt::Key key : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageDown}) {
        QTest::keyClick(list, key);
        DrainEvents();
    }
    std::printf("  End, Home, Page Down: longest stall %.2f ms\n", app.LongestMs());

    // Typing jumps to the next name that starts with the text; with no such name the whole
    // list is searched.
    app.ResetLongest();
    for (const char* typed : {"m", "#"}) {
        QTest::keyClicks(list, typed);
        DrainEvents();
    }
    std::printf("  typing a first letter, and one no name starts with: longest stall %.2f ms\n",
                app.LongestMs());

    app.ResetLongest();
    list->SetDirectory(folder);
    WaitUntilFilled(*list);
    DrainEvents();
    std::printf("  a refill of the same folder, shown: longest stall %.2f ms\n", app.LongestMs());
    delete list;

    // The whole window started in the folder, as a user would start it there, scrolled a notch
    // every 20 ms for 3 s: what else the window does with the folder shows here too.
    QTemporaryDir programDir, windowsDir;
    const QString startedIn = QDir::currentPath();
    QDir::setCurrent(folder);
    const long formBefore = ResidentKiB();
    app.ResetLongest();
    auto* form = new reelvane::TFormLauncher(
        reelvane::TLauncherPlaces{programDir.path() + "/", windowsDir.path() + "/", folder});
    form->show();
    DrainEvents();
    const double showStall = app.LongestMs();
    app.ResetLongest();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000) {
        PostWheel(form->ListBoxVideos->viewport(), 1);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    DrainEvents();
    QDir::setCurrent(startedIn);
    std::printf("  main window started in the folder: longest stall while it shows %.2f ms, then"
                " with a wheel notch every 20 ms for 3 s %.2f ms; resident memory added %.1f MB\n",
                showStall, app.LongestMs(), double(ResidentKiB() - formBefore) / 1024);
    delete form;
}

int NamesBytes(FolderShape shape) {
    int bytes = 0;
    for (int i = 0; i < shape.videos; ++i) {
        bytes += int(VideoName(i, shape.accented).toUtf8().size());
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    TimedApplication app(argc, argv);
    QTemporaryDir dirs[std::size(kShapes)];
    for (size_t folder = 0; folder < std::size(kShapes); ++folder) {
        gFolders[folder] = MakeFolder(dirs[folder], kShapes[folder]);
    }
    // First, while the process is fresh, so that the memory figure is the list's own.
    MeasureLargeFolder(app, gFolders[kLarge], gFolders[0], NamesBytes(kShapes[kLarge]));

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
