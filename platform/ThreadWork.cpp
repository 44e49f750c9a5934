#include "platform/ThreadWork.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace reelvane {

namespace {

// A thread's time on a processor and waiting on a run queue, in nanoseconds, from the
// scheduler's statistics; nothing when it cannot be read (the thread has ended).
bool ReadWork(const std::filesystem::path& task, unsigned long long& work) {
    std::ifstream stats(task / "schedstat");
    unsigned long long running = 0;
    unsigned long long waiting = 0;
    if (!(stats >> running >> waiting)) {
        return false;
    }
    work = running + waiting;
    return true;
}

} // namespace

OtherThreadsWork::OtherThreadsWork() : own_(gettid()) {}

std::chrono::nanoseconds OtherThreadsWork::Sample() {
    std::map<pid_t, unsigned long long> now;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task", error)) {
        const pid_t task = pid_t(std::stol(entry.path().filename().string()));
        unsigned long long work = 0;
        if (task == own_ || !ReadWork(entry.path(), work)) {
            continue;
        }
        // A thread first seen counts from its start; so does a new one under an old number.
        const auto before = seen_.find(task);
        const bool known = before != seen_.end() && before->second <= work;
        total_ += std::chrono::nanoseconds(work - (known ? before->second : 0));
        now.emplace(task, work);
    }
    seen_ = std::move(now);
    return total_;
}

} // namespace reelvane
