// The off-thread file check: answers on the owner's thread, and a check that hangs holds one
// thread and one waiting request, however often it is asked again.
#include "slots/FileCheck.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>

namespace reelvane::test {
namespace {

// A probe that hangs, as stat() on a dead network mount does, until the test lets each call go.
struct GatedProbe {
    std::mutex mutex;
    std::condition_variable changed;
    QStringList asked;
    int released = 0;

    bool operator()(const QString& path) {
        std::unique_lock lock(mutex);
        asked << path;
        const int call = int(asked.size());
        changed.notify_all();
        changed.wait(lock, [&] { return released >= call; });
        return true;
    }
    void Release() {
        std::lock_guard lock(mutex);
        ++released;
        changed.notify_all();
    }
    QStringList Asked() {
        std::lock_guard lock(mutex);
        return asked;
    }
};

struct Answers {
    QList<QStringList> paths;
    QList<QList<bool>> present;
    bool onOwnerThread = true;
    TFileCheck::Answer Receiver() {
        return [this](const QStringList& p, const QList<bool>& answer) {
            onOwnerThread = onOwnerThread && QThread::currentThread() == qApp->thread();
            paths << p;
            present << answer;
        };
    }
};

TEST(FileCheck, AnswersOnTheOwnersThreadWhetherEachFileIsThere) {
    QTemporaryDir dir;
    QFile(dir.filePath("here.avi")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("folder.avi");
    Answers answers;
    TFileCheck check(nullptr, answers.Receiver());
    const QStringList paths = {dir.filePath("here.avi"), dir.filePath("gone.avi"), QString(),
                               dir.filePath("folder.avi")};
    check.Request(paths);
    ASSERT_TRUE(WaitFor([&] { return !answers.paths.isEmpty(); }));
    EXPECT_EQ(answers.paths, QList<QStringList>({paths}));
    EXPECT_EQ(answers.present, QList<QList<bool>>({{true, false, true, false}}));
    EXPECT_TRUE(answers.onOwnerThread);
}

TEST(FileCheck, AHangingCheckKeepsOneThreadAndOnlyTheLatestRequest) {
    auto probe = std::make_shared<GatedProbe>();
    Answers answers;
    TFileCheck check(nullptr, answers.Receiver(),
                     [probe](const QString& p) { return (*probe)(p); });
    check.Request({"a"});
    ASSERT_TRUE(WaitFor([&] { return probe->Asked().size() == 1; }));
    // The first check hangs; the window is activated again and again meanwhile.
    for (const char* path : {"b", "c", "d"}) {
        check.Request({path});
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(probe->Asked(), QStringList({"a"}));
    EXPECT_TRUE(answers.paths.isEmpty());

    probe->Release();
    ASSERT_TRUE(WaitFor([&] { return probe->Asked().size() == 2; }));
    EXPECT_EQ(probe->Asked(), QStringList({"a", "d"}));
    probe->Release();
    ASSERT_TRUE(WaitFor([&] { return answers.paths.size() == 2; }));
    EXPECT_EQ(answers.paths, QList<QStringList>({{"a"}, {"d"}}));
}

TEST(FileCheck, AnOwnerGoneWhileItsCheckHangsGetsNoAnswerAndTheThreadEnds) {
    auto probe = std::make_shared<GatedProbe>();
    Answers answers;
    auto check = std::make_unique<TFileCheck>(nullptr, answers.Receiver(),
                                              [probe](const QString& p) { return (*probe)(p); });
    check->Request({"a"});
    ASSERT_TRUE(WaitFor([&] { return probe->Asked().size() == 1; }));
    check->Request({"b"});
    check.reset();
    probe->Release();
    // The thread's copy of the probe goes when the thread ends.
    ASSERT_TRUE(WaitFor([&] { return probe.use_count() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(probe->Asked(), QStringList({"a"}));
    EXPECT_TRUE(answers.paths.isEmpty());
}

} // namespace
} // namespace reelvane::test
