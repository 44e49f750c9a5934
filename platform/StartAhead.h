#pragma once
// What the window's first paint does not need in order, done on threads of its own:
//   - the fonts: fontconfig's set-up (its configuration and caches, read before the first font
//     can be found) begins before the application object connects to the display, and once
//     that object exists Qt's font database is filled from it, which Qt would otherwise do on
//     the first text measured (QFontDatabase is thread-safe: the window's first measurement
//     waits only for what is not done yet);
//   - the media engine's set-up (GStreamer, its registry and the plugins an open uses), which
//     only the first open needs; begun once the window has painted, so it takes nothing from
//     the start-up (begun while the window is built it cost the start-up 6 ms, begun before
//     the application object 50 ms: its plugins' loading holds the dynamic loader the
//     application needs, and it takes about 75 ms). The first open's preparation, on its own thread
//     as every open's, waits for it only if it is not done yet.
// Made by the program entry before the application object and kept for the application's
// life: its destructor waits for the threads.
#include <QObject>

#include <thread>

class QWidget;

namespace reelvane {

class TStartAhead : public QObject {
public:
    TStartAhead();
    ~TStartAhead() override;

    // Once the application object exists: fills Qt's font database.
    void ApplicationMade();
    // Starts the engine's set-up after the first paint of `window`.
    void PrepareEngineAfterPaint(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::thread fontconfig_;
    std::thread fontDatabase_; // joins fontconfig_ first
    std::thread engine_;
};

} // namespace reelvane
