/*
 * Measures how long the GUI thread leaves queued calls waiting. The probe thread in Run posts one
 * ping at a time and sleeps until it is answered, while StartWindow and EndWindow bracket the
 * stretch whose longest delay counts; mutex_ guards the state both threads share. Measure opens
 * such a window around one operation and runs a nested event loop, in which the pings get their
 * answers.
 */
#include "bench/responsiveness/StallProbe.h"

#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace reelvane::bench {

double MsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

StallProbe::StallProbe(QObject* gui) : gui_(gui), thread_([this] { Run(); }) {}

StallProbe::~StallProbe() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
        wake_.notify_all();
    }
    thread_.join();
}

void StallProbe::StartWindow() {
    std::lock_guard lock(mutex_);
    longest_ = 0;
    windowStart_ = Clock::now();
}

double StallProbe::EndWindow() {
    std::lock_guard lock(mutex_);
    double longest = longest_;
    if (!answered_) {
        // A ping sent 5 ms into the window and still unanswered at 40 ms counts as 35 ms; one sent
        // before the window opened counts only from its opening.
        longest = std::max(longest, MsBetween(std::max(sent_, windowStart_), Clock::now()));
    }
    return longest;
}

void StallProbe::Run() {
    std::unique_lock lock(mutex_);
    while (!quit_) {
        sent_ = Clock::now();
        answered_ = false;
        const std::uint64_t ping = ++ping_;
        lock.unlock();
        QMetaObject::invokeMethod(
            gui_,
            [this, ping] {
                std::lock_guard answer(mutex_);
                if (ping == ping_) {
                    answered_ = true;
                    if (sent_ >= windowStart_) {
                        longest_ = std::max(longest_, MsBetween(sent_, Clock::now()));
                    }
                    wake_.notify_all();
                }
            },
            Qt::QueuedConnection);
        lock.lock();
        // Waking on quit_ too lets the destructor's join return even when it blocks the thread
        // that would answer.
        wake_.wait(lock, [this] { return quit_ || answered_; });
        wake_.wait_for(lock, std::chrono::milliseconds(1), [this] { return quit_; });
    }
}

std::pair<double, double>
Measure(StallProbe& probe, const std::function<void(std::function<void()> finished)>& trigger,
        int tailMs) {
    QEventLoop loop;
    bool done = false;
    Clock::time_point start;
    Clock::time_point end;
    auto finished = [&] {
        if (!done) {
            done = true;
            end = Clock::now();
            QTimer::singleShot(tailMs, &loop, &QEventLoop::quit);
        }
    };
    probe.StartWindow();
    QTimer::singleShot(0, &loop, [&] {
        start = Clock::now();
        trigger(finished);
    });
    // The loop is this timer's context, so the timer dies when Measure returns and cannot end the
    // benchmark during a later operation.
    QTimer::singleShot(std::chrono::minutes(2), &loop, [] {
        std::fprintf(stderr, "responsiveness_bench: an operation never finished\n");
        std::exit(1);
    });
    if (!done) {
        loop.exec();
    }
    return {probe.EndWindow(), MsBetween(start, end)};
}

void Pause(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace reelvane::bench
