#pragma once
// A busy single-processor machine for the length of a test: every thread of this process is
// held to one processor, and `competitors` other processes spin on that same processor, so
// the engine gets only its share of it. Threads made later inherit the processor from the
// thread that makes them. Everything is given back when the object goes.
#include <sched.h>
#include <sys/types.h>

#include <vector>

namespace reelvane::test {

class BusyProcessor {
public:
    explicit BusyProcessor(int competitors);
    ~BusyProcessor();
    BusyProcessor(const BusyProcessor&) = delete;
    BusyProcessor& operator=(const BusyProcessor&) = delete;

private:
    cpu_set_t before_;
    std::vector<pid_t> competitors_;
};

} // namespace reelvane::test
