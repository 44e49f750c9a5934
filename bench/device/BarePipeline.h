#pragma once
// The baseline the device benchmark measures against: what a plain program does to get a
// file's pictures on screen. A filesrc ! decodebin ! videoconvert ! appsink (BGRx) pipeline
// built in one go, each prerolled sample mapped to a QImage on the streaming thread and handed
// to `onFrame`; no worker thread, request queue, stale-frame filter or device state around it.
// Only the benchmark uses it.
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace reelvane::gst {

class BarePipeline {
public:
    // Called on the streaming thread with each prerolled or played picture and its stream
    // time.
    using FrameHandler = std::function<void(const QImage& image, std::int64_t streamTimeNs)>;

    // `decoderThreads`: the picture decoder's thread count; -1 leaves the decoder's own choice
    // (a thread per core), for a baseline of what the engine's limit trades.
    BarePipeline(const QString& path, FrameHandler onFrame, int decoderThreads = -1);
    ~BarePipeline();
    BarePipeline(const BarePipeline&) = delete;
    BarePipeline& operator=(const BarePipeline&) = delete;

    // Sets the pipeline paused; the first picture arrives through the handler.
    bool Start();
    // A flushing, exact seek to `ns`; the picture there arrives through the handler.
    bool Seek(std::int64_t ns);
    // Plays from where it stands; every picture arrives through the handler.
    bool Play();
    // Whether play has reached the end (or failed), without waiting.
    bool Ended();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The decode floor: the file's pictures decoded with a single decoder thread and dropped, as
// fast as they come (filesrc ! decodebin ! fakesink); the process's CPU time per picture, in
// milliseconds. Blocks until the end.
double SingleThreadDecodeCpuMsPerFrame(const QString& path);

} // namespace reelvane::gst
