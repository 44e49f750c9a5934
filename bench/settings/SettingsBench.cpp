// Reading and storing settings files of four sizes: a small RVDECK.INI of ten slots, one of
// 200,000 sections (2.7 MB), one just under the largest settings file read and one just over. Each
// figure stands beside a bare read of the same file's bytes in the same run, and SimpleIni's parse
// of the same text shows what the program's own reader saves.
//
//   build/bench/settings/settings_bench
//
// Read:        a TIniFile and the ten slot reads of the start-up (one access)
// Store:       a store as the slot handler makes it: the write, then the slot read back
// RadioClick:  the write of DefaultVideo in a WIN.INI of the same size
// WindowStore: StoreSelectedVideo in the real main window, the caption and buttons included,
//              with the events it posts handled
// Store+Disk:  a store followed by waiting for the disk, which the window never waits for
#include "browser/FileListBox.h"
#include "platform/Errors.h"
#include "platform/FileReplace.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileReference.h"
#include "platform/ProfileText.h"
#include "shell/Rvdeck.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using reelvane::TIniFile;

QTemporaryDir* gDir = nullptr;

struct Case {
    const char* name;
    QString folder; // holds RVDECK.INI and WIN.INI of this size
    qint64 bytes = 0;
};
std::vector<Case> gCases;

QByteArray Filler(qint64 atLeast) {
    QByteArray text;
    for (int n = 1; text.size() < atLeast; ++n) {
        text += "[S" + QByteArray::number(n) + "]\nk=v\n";
    }
    return text;
}

QByteArray Slots() {
    QByteArray text;
    for (int n = 1; n <= 10; ++n) {
        text += "[Video" + QByteArray::number(n) + "]\nVideo=/home/user/videos/clip" +
                QByteArray::number(n) + ".avi\n";
    }
    return text;
}

void Write(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        std::abort();
    }
}

Case MakeCase(const char* name, const QByteArray& filler) {
    Case c{name, gDir->filePath(QString::fromLatin1(name)), 0};
    QDir().mkpath(c.folder);
    const QByteArray rvdeck = filler + Slots();
    Write(c.folder + "/RVDECK.INI", rvdeck);
    Write(c.folder + "/WIN.INI", filler + "[MCIAVI]\nDefaultVideo=Window\n");
    QDir().mkpath(c.folder + "/videos");
    Write(c.folder + "/videos/clip1.avi", QByteArray());
    Write(c.folder + "/videos/clip2.avi", QByteArray());
    c.bytes = rvdeck.size();
    return c;
}

void BareRead(benchmark::State& state, const Case& c) {
    const QString path = c.folder + "/RVDECK.INI";
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::abort();
        }
        benchmark::DoNotOptimize(file.readAll());
    }
}

void SimpleIniParse(benchmark::State& state, const Case& c) {
    QFile file(c.folder + "/RVDECK.INI");
    if (!file.open(QIODevice::ReadOnly)) {
        std::abort();
    }
    const QByteArray text = file.readAll();
    for (auto _ : state) {
        reelvane::profile::ReferenceReading reading(text);
        benchmark::DoNotOptimize(reading.Value("Video3", "Video"));
    }
}

// Runs `access` and counts refusals (the too-large file) instead of failing.
template <typename Access> void Refusable(benchmark::State& state, Access access) {
    int refused = 0;
    for (auto _ : state) {
        try {
            access();
        } catch (const reelvane::EIniFileError&) {
            ++refused;
        }
    }
    state.counters["refused"] = benchmark::Counter(refused, benchmark::Counter::kAvgIterations);
}

void Read(benchmark::State& state, const Case& c) {
    const QString path = c.folder + "/RVDECK.INI";
    Refusable(state, [&] {
        const TIniFile settings(path);
        for (int n = 1; n <= 10; ++n) {
            benchmark::DoNotOptimize(
                settings.ReadString("Video" + QString::number(n), "Video", ""));
        }
    });
}

void Store(benchmark::State& state, const Case& c, bool waitForDisk) {
    const QString path = c.folder + "/RVDECK.INI";
    int turn = 0;
    Refusable(state, [&] {
        TIniFile settings(path);
        settings.WriteString("Video3", "Video", "/home/user/videos/" + QString::number(++turn % 2));
        benchmark::DoNotOptimize(settings.ReadString("Video3", "Video", ""));
        if (waitForDisk) {
            reelvane::files::WaitForDisk();
        }
    });
    reelvane::files::WaitForDisk();
}

void RadioClick(benchmark::State& state, const Case& c) {
    const QString path = c.folder + "/WIN.INI";
    int turn = 0;
    Refusable(state, [&] {
        TIniFile(path).WriteString("MCIAVI", "DefaultVideo",
                                   ++turn % 2 ? "240 Line Fullscreen" : "Window");
    });
    reelvane::files::WaitForDisk();
}

void WindowStore(benchmark::State& state, const Case& c) {
    reelvane::TFormLauncher form(
        reelvane::TLauncherPlaces{c.folder + "/", c.folder + "/", c.folder + "/videos"});
    form.show(); // the file list fills when it is first shown
    if (!QTest::qWaitForWindowExposed(&form) || form.ListBoxVideos->Count() != 2) {
        std::abort();
    }
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming(); // the highlight is the browser's work
        form.ListBoxVideos->SetItemIndex(++turn % 2);
        state.ResumeTiming();
        form.StoreSelectedVideo(3);
        QCoreApplication::processEvents();
    }
    if (form.LabelVideo[2]->text() != "3: clip" + QString::number(turn % 2 + 1) + ".avi") {
        std::abort(); // every store went through
    }
    reelvane::files::WaitForDisk();
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-14s %12s %10s %10s %10s %10s %10s %11s %10s\n", "file", "bytes",
                    "bare read", "SimpleIni", "Read", "Store", "RadioClick", "WindowStore",
                    "Store+Disk");
        for (const Case& c : gCases) {
            auto time = [&](const char* what) {
                const auto it = times_.find(std::string(what) + "/" + c.name);
                return it == times_.end() ? -1.0 : it->second;
            };
            std::printf("%-14s %12lld %8.3fms %8.3fms %8.3fms %8.3fms %8.3fms %9.3fms %8.3fms\n",
                        c.name, static_cast<long long>(c.bytes), time("BareRead"),
                        time("SimpleIni"), time("Read"), time("Store"), time("RadioClick"),
                        time("WindowStore"), time("Store+Disk"));
            const double bare = time("BareRead");
            if (bare > 0) {
                std::printf("%-14s %12s %10s %9.1fx %9.1fx %9.1fx %9.1fx %10.1fx %9.1fx\n",
                            "  ratio", "", "1", time("SimpleIni") / bare, time("Read") / bare,
                            time("Store") / bare, time("RadioClick") / bare,
                            time("WindowStore") / bare, time("Store+Disk") / bare);
            }
        }
        std::printf("(the too-large file is refused: its Read, Store and RadioClick are the time "
                    "to say so)\n");
    }

private:
    std::map<std::string, double> times_;
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    gDir = &dir;
    gCases.push_back(MakeCase("small", QByteArray()));
    gCases.push_back(MakeCase("200k-sections", Filler(2'700'000)));
    gCases.push_back(MakeCase(
        "largest-read", Filler(reelvane::profile::kMaxSettingsFileBytes - Slots().size() - 64)));
    gCases.push_back(MakeCase("too-large", Filler(reelvane::profile::kMaxSettingsFileBytes + 1)));

    for (const Case& c : gCases) {
        const std::string suffix = std::string("/") + c.name;
        auto add = [&](const char* what, auto... run) {
            benchmark::RegisterBenchmark((what + suffix).c_str(), run..., c)
                ->Unit(benchmark::kMillisecond);
        };
        add("BareRead", BareRead);
        add("SimpleIni", SimpleIniParse);
        add("Read", Read);
        benchmark::RegisterBenchmark(("Store" + suffix).c_str(), Store, c, false)
            ->Unit(benchmark::kMillisecond);
        add("RadioClick", RadioClick);
        if (c.bytes <= reelvane::profile::kMaxSettingsFileBytes) {
            add("WindowStore", WindowStore);
        }
        benchmark::RegisterBenchmark(("Store+Disk" + suffix).c_str(), Store, c, true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
