#pragma once
// The bare side of the engine's benchmarks: a plain widget that paints the pictures a
// BarePipeline hands it, on the GUI thread, and the waits for them.
#include "bench/device/BarePipeline.h"

#include <QEventLoop>
#include <QPainter>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace reelvane::bench {

// Runs the event loop until the callback `arm` was given is called, at most `timeout`. `arm`
// hooks the callback up and returns what unhooks it.
template <typename Arm> bool RunUntil(Arm arm, std::chrono::milliseconds timeout) {
    QEventLoop loop;
    bool seen = false;
    auto disarm = arm([&] {
        seen = true;
        loop.quit();
    });
    if (!seen) {
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        loop.exec();
    }
    disarm();
    return seen;
}

// What a plain program paints a picture with.
class PlainView : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void(std::int64_t)> painted;

    // Called on the streaming thread: the picture goes to the GUI thread and is painted there.
    void Post(const QImage& image, std::int64_t streamTimeNs) {
        QMetaObject::invokeMethod(
            this,
            [this, image, streamTimeNs] {
                image_ = image;
                repaint();
                if (painted) {
                    painted(streamTimeNs);
                }
            },
            Qt::QueuedConnection);
    }
    // The handler a BarePipeline posts its pictures here with.
    gst::BarePipeline::FrameHandler Poster() {
        return [this](const QImage& image, std::int64_t ns) { Post(image, ns); };
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(0, 0, image_);
    }

private:
    QImage image_;
};

// Runs the event loop until the plain view paints a frame (at `ns`, or any when -1).
inline bool WaitForPainted(PlainView& view, std::int64_t ns,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return RunUntil(
        [&](std::function<void()> done) {
            view.painted = [ns, done](std::int64_t shown) {
                if (ns < 0 || std::llabs(shown - ns) < 1'000'000) {
                    done();
                }
            };
            return [&view] { view.painted = nullptr; };
        },
        timeout);
}

} // namespace reelvane::bench
