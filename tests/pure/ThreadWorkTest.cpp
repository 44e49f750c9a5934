// The work of the program's other threads: a thread on a processor counts, one waiting for a
// processor counts, a blocked one and the thread that asks do not.
#include "platform/ThreadWork.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace reelvane {
namespace {

using namespace std::chrono_literals;

void SpinFor(std::chrono::milliseconds time) {
    const auto end = std::chrono::steady_clock::now() + time;
    while (std::chrono::steady_clock::now() < end) {
    }
}

// The other threads' work while `during` runs on this thread.
std::chrono::nanoseconds WorkDuring(OtherThreadsWork& work, const std::function<void()>& during) {
    const auto before = work.Sample();
    during();
    return work.Sample() - before;
}

TEST(OtherThreadsWork, CountsThreadsAtWorkOrWaitingForAProcessorButNotBlockedOnes) {
    OtherThreadsWork work;
    // This thread's own spinning is not counted.
    EXPECT_LT(WorkDuring(work, [] { SpinFor(200ms); }), 50ms);

    // A blocked thread does nothing.
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false;
    std::thread blocked([&] {
        std::unique_lock lock(mutex);
        wake.wait(lock, [&] { return done; });
    });
    EXPECT_LT(WorkDuring(work, [] { std::this_thread::sleep_for(300ms); }), 50ms);
    {
        std::lock_guard lock(mutex);
        done = true;
    }
    wake.notify_one();
    blocked.join();

    // Three threads that spin on one processor: between two looks 300 ms apart each runs a
    // third of the time and waits for the processor the rest, and all of it is work.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    std::vector<std::thread> spinners;
    for (int i = 0; i < 3; ++i) {
        spinners.emplace_back([&] {
            sched_setaffinity(0, sizeof one, &one);
            SpinFor(700ms);
        });
    }
    std::this_thread::sleep_for(100ms);
    const auto total = WorkDuring(work, [] { std::this_thread::sleep_for(300ms); });
    for (std::thread& spinner : spinners) {
        spinner.join();
    }
    EXPECT_GE(total, 3 * 250ms) << "the spinners' time on and waiting for the processor";
}

} // namespace
} // namespace reelvane
