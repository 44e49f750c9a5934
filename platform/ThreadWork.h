#pragma once
// How long the program's other threads have been at work: on a processor, or ready to run
// and waiting for one. A decoder busy inside a long keyframe interval shows nothing else for
// seconds; on a busy machine it spends most of that time waiting for a processor, and that
// counts too. A thread that is blocked (on a lock, a read, a clock) counts nothing.
#include <sys/types.h>

#include <chrono>
#include <map>

namespace reelvane {

class OtherThreadsWork {
public:
    // Counts every thread of the process but the one that makes the object.
    OtherThreadsWork();

    // The work of the other threads so far, a running total that only grows; the difference
    // between two samples is the work done between them. Zero where the system does not
    // tell (a kernel without scheduler statistics).
    std::chrono::nanoseconds Sample();

private:
    pid_t own_;
    std::map<pid_t, unsigned long long> seen_;
    std::chrono::nanoseconds total_{0};
};

} // namespace reelvane
