#pragma once
// TMediaPlayer: the one media device of the program. The rest of the program talks to the
// engine only through this class; nothing outside platform/gst/ sees GStreamer.
//
// Units: for an AVI file (extension exactly ".avi" or ".AVI") positions and lengths count
// frames; for every other file they are milliseconds.
//
// Commands that fail on a closed device throw EMCIDeviceError("No MCI device open").
// A failed open throws EMCIDeviceError with the engine's message and leaves the device closed.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace reelvane {

namespace gst {
class Engine;
}

class TMediaPlayer : public QObject {
    Q_OBJECT
public:
    enum TMPNotifyValues { nvSuccessful = 1, nvSuperseded = 2, nvAborted = 4, nvFailure = 8 };
    enum TMPDeviceTypes { dtAutoSelect = 0 };

    explicit TMediaPlayer(QObject* parent = nullptr);
    ~TMediaPlayer() override; // closes an open device

    // The file the next Open opens. Holds the last path handed to the device.
    QString FileName() const { return fileName_; }
    void SetFileName(const QString& path) { fileName_ = path; }

    TMPDeviceTypes DeviceType() const { return deviceType_; }
    void SetDeviceType(TMPDeviceTypes type) { deviceType_ = type; }
    bool AutoRewind() const { return false; }

    // Asked by the driver's own window when it presents a picture: true means a normal window
    // of natural size, false (or unset) full screen.
    void SetDriverWindowMode(std::function<bool()> windowed) {
        driverWindowed_ = std::move(windowed);
    }

    // open: closes an open device first, attaches a remembered display if the file has video,
    // notes the natural size, does not play. Waits until the file is ready.
    void Open();
    // close: nothing when closed; keeps Display.
    void Close();
    bool IsOpen() const;

    // play: from the start position (when set) or the current position, to the end position
    // (when set) or the end; an end below the start plays backwards. Set positions serve one
    // play and are then cleared. Returns at once; completion arrives through OnNotify.
    void Play();
    // resume: continues a paused play; on a device that is not paused, plays as above.
    void Resume();
    // pause: pauses when playing, resumes when paused; a stopped device is left alone.
    void Pause();
    void Stop();
    // seek: leaves the device stopped at n (clamped to 0 .. length-1), frame n shown.
    void Seek(std::int32_t n);

    std::int32_t Length() const;
    // The position of the frame on screen (or the target of a pending seek).
    std::int32_t Position() const;
    void SetStartPos(std::int32_t position);
    void SetEndPos(std::int32_t position);

    // Display: the widget the picture is painted into, or nullptr for the driver's own window.
    // Applied at once when a device with video is open, else kept for the next open.
    void SetDisplay(QWidget* display);
    QWidget* Display() const;
    // put: (left, top, width, height) inside Display; width and height 0 mean natural size.
    // Ignored without an open device with video.
    void SetDisplayRect(const QRect& rect);
    // where: the rectangle the picture occupies; nothing without an open device with video.
    std::optional<QRect> DisplayRect() const;

    bool HasVideo() const;
    QSize NaturalSize() const;

    // The notice value of the latest completion notice (nvSuccessful ... nvFailure).
    int NotifyValue() const { return notifyValue_; }

signals:
    // Raised on the GUI thread, as a queued event, after NotifyValue is set.
    void OnNotify(reelvane::TMediaPlayer* sender);
    // A new frame has been painted (or handed to the display) at this position.
    void FramePresented(std::int32_t position);

private:
    void RequireOpen() const;

    QString fileName_;
    std::function<bool()> driverWindowed_;
    TMPDeviceTypes deviceType_ = dtAutoSelect;
    int notifyValue_ = 0;
    std::unique_ptr<gst::Engine> engine_;
    friend class gst::Engine;
};

} // namespace reelvane
