#pragma once
// Holding an open of the real device in its preparing state for as long as a test needs.
#include "platform/MediaPlayer.h"
#include "platform/gst/Teardown.h"

#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <future>

namespace reelvane::test {

// While it is held every open waits for the pipeline teardowns handed over before it (an open
// that makes an audio output always does), and this hands over one that waits for Release.
// Opens begun meanwhile stay preparing until then, whatever file they open; the engine is the
// real one, only the moment it may go on is the test's.
class OpenHold {
public:
    // A test that never releases it (a broken one) gets its opens back after half a minute
    // rather than hanging.
    OpenHold() {
        gst::SetEveryOpenWaitsForTeardowns(true);
        gst::TearDownLater([released = released_.get_future().share()] {
            released.wait_for(std::chrono::seconds(30));
        });
    }
    ~OpenHold() {
        Release();
        gst::SetEveryOpenWaitsForTeardowns(false);
    }
    OpenHold(const OpenHold&) = delete;
    OpenHold& operator=(const OpenHold&) = delete;

    void Release() {
        if (!released) {
            released = true;
            released_.set_value();
        }
    }
    bool released = false;

private:
    std::promise<void> released_;
};

// Runs `action` from the event loop once `device` is preparing an open: from inside the
// open, as anything the user does meanwhile runs.
inline void WhileOpening(TMediaPlayer& device, std::function<void()> action) {
    auto* poll = new QTimer;
    poll->setInterval(2);
    QObject::connect(poll, &QTimer::timeout, poll,
                     [poll, device = QPointer<TMediaPlayer>(&device), action] {
                         if (!device || device->IsOpening()) {
                             poll->stop();
                             poll->deleteLater();
                         }
                         if (device && device->IsOpening()) {
                             const std::function<void()> run = action; // may end the device
                             run();
                         }
                     });
    poll->start();
}

} // namespace reelvane::test
