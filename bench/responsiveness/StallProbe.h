#pragma once
// The responsiveness benchmark's probe: a thread that pings the GUI thread about every
// millisecond with a queued call and times the answer, and the measurement of one operation
// with it.
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace reelvane::bench {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to);

// Pings the GUI thread from a thread of its own and keeps the longest answer delay of the
// current window: of the pings sent in it, and of one still unanswered when it ends, as far
// as it got.
class StallProbe {
public:
    explicit StallProbe(QObject* gui);
    ~StallProbe();

    void StartWindow();
    // The longest stall since StartWindow, in milliseconds.
    double EndWindow();

private:
    void Run();

    QObject* gui_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool answered_ = true;
    std::uint64_t ping_ = 0;
    Clock::time_point sent_;
    Clock::time_point windowStart_;
    double longest_ = 0;
    std::thread thread_;
};

// Runs `trigger` from the event loop, as input would, and the loop until `finished` has been
// called; returns the longest stall and the time from the trigger to `finished`. The stall
// window stays open `tailMs` longer, for work the operation leaves to later turns. An
// operation that does not finish in two minutes ends the benchmark.
std::pair<double, double>
Measure(StallProbe& probe, const std::function<void(std::function<void()> finished)>& trigger,
        int tailMs = 0);

// Runs the event loop for `ms` (QTest::qWait would sleep between its turns).
void Pause(int ms);

} // namespace reelvane::bench
