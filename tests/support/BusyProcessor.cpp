#include "support/BusyProcessor.h"

#include <QDir>
#include <QString>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace reelvane::test {

namespace {

// Sets the processors of every thread of this process.
void HoldEveryThread(const cpu_set_t& processors) {
    const QStringList tasks =
        QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& task : tasks) {
        // A thread that ended since the listing has nothing left to hold.
        sched_setaffinity(pid_t(task.toInt()), sizeof processors, &processors);
    }
}

} // namespace

BusyProcessor::BusyProcessor(int competitors) {
    sched_getaffinity(0, sizeof before_, &before_);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    HoldEveryThread(one);
    for (int i = 0; i < competitors; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // The child only spins until it is killed, or its parent ends: nothing that is
            // unsafe after a fork.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            volatile int spin = 0;
            while (true) {
                (void)spin;
            }
        }
        if (child > 0) {
            competitors_.push_back(child);
        }
    }
}

BusyProcessor::~BusyProcessor() {
    for (const pid_t child : competitors_) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    HoldEveryThread(before_);
}

} // namespace reelvane::test
