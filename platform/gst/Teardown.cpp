/*
 * Work handed over goes into a queue under one mutex, and a single worker thread, started by the
 * first piece, runs it in order. One counter rises as work is queued, the other as it finishes, so
 * each wait compares the finished count with an earlier value of the queued count. The worker and
 * the waiters share one condition variable. The atomic flag is independent of the queue and is
 * only stored and read here.
 */
#include "platform/gst/Teardown.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

namespace reelvane::gst {

namespace {

class Teardowns {
public:
    ~Teardowns() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
            wake_.notify_all();
        }
        if (thread_.joinable()) {
            thread_.join(); // finishes what is queued: no pipeline outlives the program
        }
    }

    void Add(std::function<void()> work) {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(work));
        ++queued_;
        if (!thread_.joinable()) {
            thread_ = std::thread([this] { Run(); });
        }
        // Wakes all: a single wake-up could go to a waiter and leave the worker asleep.
        wake_.notify_all();
    }

    bool WaitIdle(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        // Fixed at entry: with 5 queued and 3 done, the wait ends at 5 done, even if a sixth
        // arrives meanwhile.
        const std::uint64_t target = queued_;
        return wake_.wait_for(lock, timeout, [&] { return done_ >= target; });
    }

    std::uint64_t Mark() {
        std::lock_guard lock(mutex_);
        return queued_;
    }

    // Never returns if called from queued work that the mark counts, because done_ rises only
    // after that work returns.
    void WaitUpTo(std::uint64_t mark) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return done_ >= mark; });
    }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        while (true) {
            wake_.wait(lock, [this] { return quit_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // quit with nothing left
            }
            std::function<void()> work = std::move(queue_.front());
            queue_.pop_front();
            // Unlocked while the work runs, so callers can queue more without waiting for it.
            lock.unlock();
            work();
            work = nullptr; // what the work held goes now, before it counts as done
            lock.lock();
            ++done_;
            wake_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::uint64_t queued_ = 0;
    std::uint64_t done_ = 0;
    bool quit_ = false;
    std::thread thread_;
};

std::atomic<bool> everyOpenWaits{false};

Teardowns& Instance() {
    static Teardowns teardowns;
    return teardowns;
}

} // namespace

void TearDownLater(std::function<void()> work) {
    Instance().Add(std::move(work));
}

bool WaitForTeardowns(std::chrono::milliseconds timeout) {
    return Instance().WaitIdle(timeout);
}

std::uint64_t TeardownMark() {
    return Instance().Mark();
}

void WaitForTeardownsBefore(std::uint64_t mark) {
    Instance().WaitUpTo(mark);
}

void SetEveryOpenWaitsForTeardowns(bool wait) {
    everyOpenWaits = wait;
}

bool EveryOpenWaitsForTeardowns() {
    return everyOpenWaits;
}

} // namespace reelvane::gst
