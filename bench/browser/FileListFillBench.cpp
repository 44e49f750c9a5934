// Filling the file list from a folder of 10,000 files, 300 of them videos, against a bare
// std::filesystem pass over the same folder that collects the matching names.
//
//   build/bench/browser/browser_bench
//
// Prints the time per fill of each, and the ratio of the list's fill to the bare pass.
#include "browser/FileListBox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 10000;
constexpr int kVideos = 300;

// Names spread so that the list's sort has real work: mixed case, both extensions.
QString MakeFolder(QTemporaryDir& dir) {
    const char* const others[] = {".txt", ".jpg", ".mp3", ".avi.part", ".srt"};
    for (int i = 0; i < kFiles; ++i) {
        QString name;
        if (i < kVideos) {
            name = QString("%1clip%2.%3")
                       .arg(QChar(i % 2 ? 'a' + i % 26 : 'A' + i % 26))
                       .arg((i * 7919) % 10007)
                       .arg(i % 3 == 0   ? "AVI"
                            : i % 3 == 1 ? "mov"
                                         : "avi");
        } else {
            name = QString("file%1%2").arg(i).arg(others[i % 5]);
        }
        QFile file(dir.path() + "/" + name);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
    }
    for (int i = 0; i < 20; ++i)
        QDir(dir.path()).mkdir(QString("folder%1.avi").arg(i));
    return dir.path();
}

QString gFolder;

bool IsVideoName(const std::string& name) {
    if (name.size() < 4 || name[0] == '.')
        return false;
    std::string tail = name.substr(name.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return tail == ".avi" || tail == ".mov";
}

void Baseline_DirectoryIterator(benchmark::State& state) {
    const std::filesystem::path folder(gFolder.toStdString());
    size_t found = 0;
    for (auto _ : state) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            std::string name = entry.path().filename().string();
            if (IsVideoName(name) && entry.is_regular_file())
                names.push_back(std::move(name));
        }
        found = names.size();
        benchmark::DoNotOptimize(names);
    }
    state.counters["names"] = double(found);
}

void TFileListBox_Fill(benchmark::State& state) {
    reelvane::TFileListBox list;
    list.resize(129, 159);
    list.show();
    for (auto _ : state) {
        list.SetDirectory(gFolder);
        benchmark::DoNotOptimize(list.Count());
    }
    state.counters["names"] = double(list.Count());
}

// The same fill, with the list laid out and painted as the user sees it.
void TFileListBox_FillAndPaint(benchmark::State& state) {
    reelvane::TFileListBox list;
    list.resize(129, 159);
    list.show();
    for (auto _ : state) {
        list.SetDirectory(gFolder);
        list.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.counters["names"] = double(list.Count());
}

BENCHMARK(Baseline_DirectoryIterator)->Unit(benchmark::kMillisecond);
BENCHMARK(TFileListBox_Fill)->Unit(benchmark::kMillisecond);
BENCHMARK(TFileListBox_FillAndPaint)->Unit(benchmark::kMillisecond);

// Collects each benchmark's time per iteration so the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            times_.emplace_back(run.benchmark_name(), run.GetAdjustedRealTime());
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        double baseline = 0;
        for (const auto& [name, time] : times_) {
            if (name.rfind("Baseline", 0) == 0)
                baseline = time;
        }
        std::printf("\nFolder: %d files, %d videos (plus 20 folders named *.avi)\n", kFiles,
                    kVideos);
        for (const auto& [name, time] : times_) {
            std::printf("%-32s %8.3f ms per fill", name.c_str(), time);
            if (baseline > 0)
                std::printf("   ratio to baseline %.2f", time / baseline);
            std::printf("\n");
        }
    }

private:
    std::vector<std::pair<std::string, double>> times_;
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gFolder = MakeFolder(dir);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
