// Responsiveness: the longest time the window's thread keeps the user waiting during each
// operation, beside the operation's total time.
//
// A probe thread pings the GUI thread about every millisecond with a queued call and times
// the answer. An answer's delay is what a click, a key or a repaint would have waited at that
// moment, so the longest delay during an operation is its longest stall as a user feels it.
// The same probe on the idle window gives the floor of the measurement. Target: no stall
// above 16 ms (one frame at 60 Hz).
//
// Operations, on the real main window (offscreen platform) with the real engine:
//   - opening a small clip, a 1080p clip and an AVI file of at least 1 GB without an index
//     (made in a temporary folder at start, removed at the end): a stored slot's open, from
//     the call to the first frame painted in PanelVideo;
//   - entering a folder of 100,000 files (80,001 videos) and 200 quick wheel notches on its
//     file list;
//   - a store into slot 1 with an RVDECK.INI of 200,000 sections.
// For the index-less AVI it also times the first frame against gst-launch-1.0 and ffmpeg on
// the same file, with and without its index.
//
//   build/bench/responsiveness/responsiveness_bench [rounds [avi-megabytes]]
#include "bench/BenchPlatform.h"
#include "bench/responsiveness/OutsideTools.h"
#include "bench/responsiveness/StallProbe.h"
#include "browser/DirectoryListBox.h"
#include "browser/FileListBox.h"
#include "platform/FileNames.h"
#include "platform/Look.h"
#include "platform/MediaPlayer.h"
#include "platform/gst/Teardown.h"
#include "shell/Rvdeck.h"
#include "support/AviIndex.h"
#include "support/TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <vector>

using namespace reelvane;
using namespace reelvane::bench;

namespace {

constexpr double kTargetMs = 16.0;
constexpr int kFolderFiles = 100'000;
constexpr int kFolderVideos = 80'001;
constexpr int kWheelNotches = 200;
constexpr int kIniSections = 200'000;
// How long the stall window of the browser's operations stays open after they finish: a view
// lays its items out and paints in later turns of the loop.
constexpr int kTailMs = 300;

struct Figures {
    std::vector<double> stalls;
    std::vector<double> totals;
};

void PrintRow(const char* operation, const Figures& figures) {
    const double stall = *std::max_element(figures.stalls.begin(), figures.stalls.end());
    const double total = Median(figures.totals);
    const double totalMax = *std::max_element(figures.totals.begin(), figures.totals.end());
    std::printf("%-50s %4zu %10.1f %12.1f %10.1f  %s\n", operation, figures.totals.size(), stall,
                total, totalMax, stall <= kTargetMs ? "ok" : "OVER 16 ms");
    std::fflush(stdout);
}

void PrintHeader() {
    std::printf("%-50s %4s %10s %12s %10s\n", "operation", "runs", "stall max", "total median",
                "total max");
}

// Lets the engine's background work of the previous round finish outside any window.
void Quiesce(TFormLauncher& form) {
    form.MediaPlayer1->Close();
    form.Timer1->stop();
    gst::WaitForTeardowns(std::chrono::seconds(30));
    Pause(50);
}

Figures MeasureOpens(StallProbe& probe, TFormLauncher& form, const QString& path, int rounds) {
    Figures figures;
    for (int round = 0; round < rounds; ++round) {
        Quiesce(form);
        QMetaObject::Connection shown;
        const auto [stall, total] = Measure(probe, [&](std::function<void()> finished) {
            shown = QObject::connect(form.MediaPlayer1, &TMediaPlayer::FramePresented,
                                     [finished](std::int32_t) { finished(); });
            form.OpenAndPresentStored(path);
            if (!form.MediaPlayer1->IsOpen()) {
                Fail("an open failed");
            }
        });
        QObject::disconnect(shown);
        figures.stalls.push_back(stall);
        figures.totals.push_back(total);
    }
    Quiesce(form);
    return figures;
}

// The first frame of one file by the window and by the outside tools, round by round in turn.
struct FirstFrames {
    Figures reelvane;
    std::vector<double> gstLaunch;
    std::vector<double> ffmpeg;
};

FirstFrames CompareFirstFrames(StallProbe& probe, TFormLauncher& form, const QString& path,
                               int rounds) {
    FirstFrames figures;
    for (int round = 0; round < rounds; ++round) {
        const Figures open = MeasureOpens(probe, form, path, 1);
        figures.reelvane.stalls.push_back(open.stalls.front());
        figures.reelvane.totals.push_back(open.totals.front());
        figures.gstLaunch.push_back(GstLaunchFirstFrameMs(path, 1));
        figures.ffmpeg.push_back(FfmpegFirstFrameMs(path, 1));
    }
    return figures;
}

// Empty files, as many as a big download or camera folder holds; the list reads names only.
void MakeFolder(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        Fail("cannot make the big folder");
    }
    for (int i = 0; i < kFolderFiles; ++i) {
        const QString name = i < kFolderVideos ? QString::asprintf("clip%06d.avi", i)
                                               : QString::asprintf("note%06d.txt", i);
        const QByteArray path = PathToBytes(folder + QLatin1Char('/') + name);
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        if (fd < 0) {
            Fail("cannot make a file of the big folder");
        }
        ::close(fd);
    }
}

void WriteWhole(const QString& path, const QByteArray& contents) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(contents) != contents.size()) {
        Fail("cannot write a settings file");
    }
}

int ListRows(TFormLauncher& form) {
    auto* view = qobject_cast<QAbstractItemView*>(form.ListBoxVideos);
    return view != nullptr && view->model() != nullptr ? view->model()->rowCount() : -1;
}

} // namespace

int main(int argc, char** argv) {
    bench::PinBenchPlatform();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelvane"));
    ApplyClassicLook(app);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const qint64 aviMegabytes = argc > 2 ? std::max(1024, std::atoi(argv[2])) : 1100;

    QTemporaryDir programDir, windowsDir, videosDir, bigDir;
    if (!bigDir.isValid()) {
        Fail("no temporary folder");
    }
    const QString small = videosDir.filePath(QStringLiteral("small.avi"));
    const QString hd = videosDir.filePath(QStringLiteral("hd.mov"));
    if (!QFile::copy(test::ClipPath(QStringLiteral("mjpeg.avi")), small) ||
        !QFile::copy(test::ClipPath(QStringLiteral("h264-1080p.mov")), hd)) {
        Fail("missing clips (build the reelvane_clips and reelvane_bench_clips targets)");
    }
    WriteWhole(windowsDir.filePath(QStringLiteral("WIN.INI")), "[MCIAVI]\nDefaultVideo=Window\n");

    std::printf("responsiveness_bench: making a %lld MiB AVI file and a folder of %d files...\n",
                aviMegabytes, kFolderFiles);
    std::fflush(stdout);
    const QString large = MakeLargeAvi(bigDir, aviMegabytes);
    const QString folder = bigDir.filePath(QStringLiteral("folder"));
    MakeFolder(folder);

    auto form = std::make_unique<TFormLauncher>(
        TLauncherPlaces{programDir.path() + QLatin1Char('/'), windowsDir.path() + QLatin1Char('/'),
                        videosDir.path()});
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get())) {
        Fail("the window never showed");
    }
    form->ButtonWindow->setChecked(true); // AVI files in the panel too
    StallProbe probe(form.get());
    Pause(200);

    std::printf("\nLongest GUI-thread stall (ms) during each operation, beside its total time "
                "(ms).\nTarget: no stall above %.0f ms.\n\n",
                kTargetMs);
    PrintHeader();
    {
        Figures idle;
        const auto [stall, total] = Measure(
            probe, [](std::function<void()> finished) { QTimer::singleShot(1000, finished); });
        idle.stalls.push_back(stall);
        idle.totals.push_back(total);
        PrintRow("idle window, 1 s (the probe's floor)", idle);
    }
    // A first open loads the engine's plugins; it is not what later opens cost.
    (void)MeasureOpens(probe, *form, small, 1);
    PrintRow("open a small clip (160x120 MJPEG AVI)", MeasureOpens(probe, *form, small, rounds));
    PrintRow("open a 1080p clip (H.264 MOV)", MeasureOpens(probe, *form, hd, rounds));
    const int aviRounds = std::max(3, (rounds + 1) / 2);
    const FirstFrames indexed = CompareFirstFrames(probe, *form, large, aviRounds);
    PrintRow("open the large AVI with its index", indexed.reelvane);
    if (!test::StripAviIndex(large)) {
        Fail("cannot remove the large AVI's index");
    }
    const FirstFrames indexless = CompareFirstFrames(probe, *form, large, aviRounds);
    PrintRow("open the large AVI without an index", indexless.reelvane);
    {
        // The user gives up on the slow file and picks another: a second open supersedes the
        // first while its file is scanned. Timed from the second open to its first frame.
        Figures switched;
        for (int round = 0; round < aviRounds; ++round) {
            Quiesce(*form);
            QMetaObject::Connection shown;
            Clock::time_point second;
            Clock::time_point painted;
            const auto [stall, total] = Measure(probe, [&](std::function<void()> finished) {
                QTimer::singleShot(150, form.get(), [&, finished] {
                    shown = QObject::connect(form->MediaPlayer1, &TMediaPlayer::FramePresented,
                                             [&painted, finished](std::int32_t) {
                                                 painted = Clock::now();
                                                 finished();
                                             });
                    second = Clock::now();
                    form->OpenAndPresentStored(small);
                });
                form->OpenAndPresentStored(large);
            });
            (void)total;
            QObject::disconnect(shown);
            switched.stalls.push_back(stall);
            switched.totals.push_back(MsBetween(second, painted));
        }
        Quiesce(*form);
        PrintRow("open a small clip while the large AVI is scanned", switched);
    }

    {
        Figures enter;
        const auto [stall, total] = Measure(
            probe,
            [&](std::function<void()> finished) {
                form->DirectoryListBox1->SetDirectory(folder);
                // Finished once the list holds every video (at once, or as it fills) and has been
                // painted with them.
                auto* poll = new QTimer(form.get());
                QObject::connect(poll, &QTimer::timeout, poll, [&form, poll, finished] {
                    if (ListRows(*form) >= kFolderVideos) {
                        poll->deleteLater();
                        auto* view = qobject_cast<QAbstractItemView*>(form->ListBoxVideos);
                        QTimer::singleShot(0, view, [view, finished] {
                            view->viewport()->repaint();
                            finished();
                        });
                    }
                });
                poll->start(1);
            },
            kTailMs);
        enter.stalls.push_back(stall);
        enter.totals.push_back(total);
        PrintRow("enter a folder of 100,000 files (80,001 videos)", enter);
    }
    {
        Figures scroll;
        auto* view = qobject_cast<QAbstractItemView*>(form->ListBoxVideos);
        if (view == nullptr) {
            Fail("the file list is not an item view");
        }
        QWidget* viewport = view->viewport();
        const auto [stall, total] = Measure(
            probe,
            [&](std::function<void()> finished) {
                // Notches 2 ms apart, faster than a wheel turns, each as a real event in the queue;
                // finished when the last one has been handled and the view repainted.
                auto* notches = new QTimer(viewport);
                auto sent = std::make_shared<int>(0);
                QObject::connect(notches, &QTimer::timeout, viewport, [=] {
                    const QPointF at(viewport->width() / 2.0, viewport->height() / 2.0);
                    QCoreApplication::postEvent(
                        viewport,
                        new QWheelEvent(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120),
                                        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
                    if (++*sent == kWheelNotches) {
                        notches->deleteLater();
                        QMetaObject::invokeMethod(
                            viewport,
                            [viewport, finished] {
                                viewport->repaint();
                                finished();
                            },
                            Qt::QueuedConnection);
                    }
                });
                notches->start(2);
            },
            kTailMs);
        if (view->verticalScrollBar()->value() == 0) {
            Fail("the wheel notches did not scroll the file list");
        }
        scroll.stalls.push_back(stall);
        scroll.totals.push_back(total);
        PrintRow("200 quick wheel notches on that file list", scroll);
    }

    {
        // The settings file a long-used program might have grown, and a store into it.
        QByteArray ini;
        for (int i = 0; i < kIniSections; ++i) {
            ini += "[Other" + QByteArray::number(i) + "]\nKey=" + QByteArray::number(i) + "\n";
        }
        WriteWhole(programDir.filePath(QStringLiteral("RVDECK.INI")), ini);
        form->DirectoryListBox1->SetDirectory(videosDir.path());
        Pause(100);
        Figures store;
        for (int round = 0; round < rounds; ++round) {
            form->ListBoxVideos->SetItemIndex(0);
            const auto [stall, total] = Measure(probe, [&](std::function<void()> finished) {
                form->ButtonStore[0]->click();
                finished();
            });
            store.stalls.push_back(stall);
            store.totals.push_back(total);
        }
        PrintRow("store into slot 1 with a 200,000-section RVDECK.INI", store);
    }

    std::printf("\nThe large AVI: %.0f MiB; open -> first frame (ms, median), process start "
                "included for the tools\n",
                double(QFileInfo(large).size()) / (1024 * 1024));
    std::printf("%-34s %12s %14s %10s\n", "", "with index", "without index", "difference");
    auto line = [](const char* who, double with, double without) {
        std::printf("%-34s %12.1f %14.1f %10.1f\n", who, with, without, without - with);
    };
    line("Reelvane (stored slot's open)", Median(indexed.reelvane.totals),
         Median(indexless.reelvane.totals));
    line("gst-launch-1.0 (preroll, 1 frame)", Median(indexed.gstLaunch),
         Median(indexless.gstLaunch));
    line("ffmpeg (first frame)", Median(indexed.ffmpeg), Median(indexless.ffmpeg));

    form.reset();
    return 0;
}
