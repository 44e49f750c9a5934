#pragma once
// The baseline the device benchmark measures against: a bare filesrc ! decodebin !
// videoconvert ! appsink (BGRx) pipeline driven synchronously, with no device, thread hand-off
// or painting around it. Only the benchmark uses it.
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>

namespace reelvane::gst {

class BarePipeline {
public:
    explicit BarePipeline(const QString& path);
    ~BarePipeline();
    BarePipeline(const BarePipeline&) = delete;
    BarePipeline& operator=(const BarePipeline&) = delete;

    // Sets the pipeline paused and waits for its first decoded picture.
    bool WaitFirstFrame(std::chrono::milliseconds timeout);
    // A flushing, exact seek to `ns`, waiting for the picture there.
    bool SeekAndWait(std::int64_t ns, std::chrono::milliseconds timeout);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace reelvane::gst
