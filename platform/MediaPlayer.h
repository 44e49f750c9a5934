#pragma once
// TMediaPlayer: the one media device of the program. The rest of the program talks to the
// engine only through this class; nothing outside platform/gst/ sees GStreamer.
//
// Units: for an AVI file (extension exactly ".avi" or ".AVI") positions and lengths count
// frames; for every other file they are milliseconds.
//
// Commands that fail on a closed device throw EMCIDeviceError("No MCI device open").
// A failed open throws EMCIDeviceError with the engine's message and leaves the device closed.
//
// A file name is the file system's bytes (platform/FileNames.h): a name that is not UTF-8
// opens like any other.
#include "platform/MediaUnits.h"
#include "platform/PreviewCache.h"
#include "platform/StallWatch.h"
#include "platform/ThreadWork.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace reelvane {

namespace gst {
struct Frame;
class Engine;
class PreviewReader;
class VideoSurface;
class DriverWindow;
} // namespace gst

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

    // The window names the device type as it opens; there is one device, which tells the
    // formats apart by the file itself, so the value is kept and nothing else reads it.
    void SetDeviceType(TMPDeviceTypes type) { deviceType_ = type; }

    // How the driver's own window presents: true for a normal window of the picture's natural
    // size, false (or no function) for full screen. Asked once each time the window is to
    // appear, and once when a standing picture needs a place; never for every frame.
    void SetDriverWindowMode(std::function<bool()> windowed) {
        driverWindowMode_ = std::move(windowed);
    }

    // The full-screen driver's window shows a moving picture only: once the video stands
    // (stopped, paused, stepped, sought or played out) it hides, so the controls under it can
    // be reached, and the standing picture is painted in this widget at the display
    // rectangle instead. Without one a standing full-screen picture is not shown. A play or
    // resume takes the picture back to full screen. A moving picture that would appear in a
    // normal window of its own (the mode read says windowed) plays in this widget too: one
    // picture, one place.
    void SetStillDisplay(QWidget* display) { stillDisplay_ = display; }

    // open: closes an open device first, attaches a remembered display if the file has video,
    // notes the natural size, does not play. Only an absolute path to an existing regular
    // file is accepted. A file with a picture that cannot be decoded fails: it never plays
    // as if it had none.
    //
    // Returns once the engine has prepared the file, however long that takes; meanwhile the
    // event loop runs, so the window paints and answers. While the open prepares, the device
    // counts as closed and ignores play, resume, pause, stop and seek. A later Open, a Close
    // or the device's destruction supersedes it: it throws EMCIOpenSuperseded, and its
    // caller must not touch the device (or, after a destruction, anything) again. CancelOpen
    // makes it throw EMCIOpenCancelled and leaves the device closed.
    void Open();
    // Whether an Open is preparing its file.
    bool IsOpening() const { return pendingOpen_ != nullptr; }
    // How far into its file the preparing open has read (0 to 1), when that is known.
    std::optional<double> OpenProgress() const;
    // Gives up the preparing open: it throws EMCIOpenCancelled. Nothing when none prepares.
    void CancelOpen();
    // close: nothing when closed; keeps Display.
    void Close();
    bool IsOpen() const;

    // play: from the start position (when set) or the current position, to the end position
    // (when set) or the end; an end below the start plays backwards. Set positions serve one
    // play and are then cleared. Returns at once; completion arrives through OnNotify, and
    // afterwards Position() is the play's end position (the length when played to the end).
    void Play();
    // resume: continues a paused play (set positions stay pending); on a device that is not
    // paused, plays as above.
    void Resume();
    // pause: pauses when playing, resumes when paused; a stopped device is left alone.
    void Pause();
    void Stop();
    // seek: leaves the device stopped at n (clamped to 0 .. length; at the length the last
    // frame is shown), frame n shown. Position() is n at once; the picture follows. Seeks
    // arriving faster than the engine carries them out replace each other.
    void Seek(std::int32_t n);
    // A seek that keeps a playing device playing: it plays on from n, the same way as before,
    // toward the end of its play (which it reaches at once when n lies at or past it). A
    // device that is not playing seeks as above and stands at n.
    void SeekPlaying(std::int32_t n);
    bool IsPlaying() const { return engine_ && mode_ == Mode::Playing; }

    std::int32_t Length() const;
    // How the open file's positions count: frames (at its frame rate) or milliseconds.
    MediaUnits Units() const { return {isAvi_, framesPerSecondNum_, framesPerSecondDen_}; }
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
    // The decoded frame the device shows now, at its natural size: null without an open
    // device with video, or before its first picture.
    QImage FrameOnScreen() const;
    // The picture as the display widget paints it at the display rectangle, at that
    // rectangle's size: the picture's own drawing only, never a widget laid over it (a caption
    // shown over the picture for a moment) nor a window covering it. Null when the picture is
    // not painted in the display widget (none set, or the driver's own window shows it).
    QImage PaintedPicture() const;

    // The notice value of the latest notice (nvSuccessful ... nvFailure). Every play and
    // resume gets exactly one notice: successful at its end, superseded by a later play or
    // resume, aborted by stop, seek, close or the driver's window, failure on an engine error
    // or when the play stalls (nothing moves for a while); a failed play leaves the device
    // stopped.
    int NotifyValue() const { return notifyValue_; }
    // Why the latest failed play failed, in words for the user (also logged).
    QString FailureReason() const { return failureReason_; }
    // Why the open file's sound cannot be played although its picture can; empty when it can.
    QString SoundProblem() const { return engine_ ? soundProblem_ : QString(); }
    // Whether the open file has a sound track that plays.
    bool HasSound() const { return engine_ && hasSound_; }
    // The sound's level, 0 to 1 on a perceptual (cubic) scale, and mute. Kept by the device
    // for every file it opens; applied to the sound as it plays, without a pause.
    void SetSoundLevel(double perceptual, bool muted);

    // The driver's own window while it shows, else nullptr: where the picture is when it is
    // not in a display widget.
    QWidget* DriverWindowShown() const;

    // Pictures of the open file's frames for the slider's preview, made by a second reader of
    // the file on threads of its own (platform/gst/PreviewReader.h), so the playing picture
    // never waits for them. RequestPreview asks for the frame at `position`: first comes the
    // keyframe's picture at or before it, quickly, then the frame's own. The newest request
    // replaces the others; PreviewReady tells when a picture for it is kept, and PreviewAt
    // gives it. Each is the picture a seek to the position shows; a file of one picture
    // previews that picture, which the device holds already. Nothing without an open device
    // with a picture.
    void RequestPreview(std::int32_t position);
    // The pointer has moved on: the picture being made is not wanted any more. The reader
    // lets go of the file (and of its decoder's memory) when no request follows for a while;
    // the pictures made stay.
    void CancelPreview();
    std::optional<TPreviewPicture> PreviewAt(std::int32_t position);

    // How long a play may stand still before it counts as stalled.
    static constexpr std::chrono::milliseconds kStallBound{4000};

signals:
    // Raised on the GUI thread, as a queued event, after NotifyValue is set.
    void OnNotify(reelvane::TMediaPlayer* sender);
    // A new frame has been painted (or handed to the display) at this position.
    void FramePresented(std::int32_t position);
    // A preview picture for `position` is kept (PreviewAt).
    void PreviewReady(std::int32_t position);

private:
    enum class Mode { Stopped, Playing, Paused };
    struct PendingOpen;

    void RequireOpen() const;
    // Ends the preparing open (if any) as superseded and drops its engine.
    void SupersedeOpen();
    void TakeEngine(std::unique_ptr<gst::Engine> engine, const QString& path);
    void StartPlay(std::int32_t from, std::int32_t to);
    // Ends the outstanding notice (if any) with `value`.
    void EndNotice(TMPNotifyValues value);
    void PostNotice(TMPNotifyValues value);
    std::uint64_t Send(bool withSeek, bool playing, std::int64_t startNs = 0,
                       std::int64_t stopNs = -1, double rate = 1.0, bool isPlay = false);
    std::int64_t SeekTimeNs(std::int32_t position) const;
    // Where a seek that leaves the video standing at `position` goes: past the picture track's
    // end (a longer sound) its last picture stands there.
    std::int64_t StandingSeekNs(std::int32_t position) const;
    void AttachSurface();
    // Tells the engine the size the picture is shown at in the display, in the display's
    // pixels; the natural size when it is not shown in a display.
    void ShowPictureAtItsSize();
    void Present(gst::Frame frame, std::int32_t position);
    void OnFrameReady();
    void OnRequestApplied(std::uint64_t id, std::uint64_t flushEpoch);
    void OnCompleted(std::uint64_t playId);
    void OnFailed(std::uint64_t playId, const QString& message);
    void OnDriverWindowStop();
    // The picture side of the video coming to a stand, and of it moving again.
    void StandStill();
    void MoveAgain();
    // Where a standing picture without a display goes: true for the still display.
    bool StandsInFullScreen();
    bool DriverWindowWindowed() const;
    void ShowStill();
    void PresentInDriverWindow(const QImage& frame);
    // A play that came to its end: the driver's window hides.
    void PlayEnded();
    // The stall watch: looked at while a play runs.
    void WatchPlay(bool forward);
    void CheckStall();
    // Ends the outstanding play with the failure notice and stops the device.
    void FailPlay(const QString& reason);
    void Log(const QString& problem) const;
    void OnPreviewReady(std::uint64_t id, const QImage& picture, std::int64_t frameNs, bool exact);
    // The preview of a file of one picture: that picture.
    void PreviewStill(std::int32_t position);
    void SetUpPreview();
    void ClosePreview();

    QString fileName_;
    std::function<bool()> driverWindowMode_;
    TMPDeviceTypes deviceType_ = dtAutoSelect;
    int notifyValue_ = 0;
    std::unique_ptr<gst::Engine> engine_;
    std::uint64_t openSerial_ = 0;
    // The open whose file is being prepared; shared with that Open's own frame, which outlives
    // the device when the device is destroyed during the open.
    std::shared_ptr<PendingOpen> pendingOpen_;

    // The device's own state, so status calls answer at once.
    Mode mode_ = Mode::Stopped;
    bool isAvi_ = false;
    bool hasVideo_ = false;
    bool stillPicture_ = false;     // one picture for the whole file: positions follow the clock
    std::int64_t pictureEndNs_ = 0; // where the picture track ends, when known
    bool hasSound_ = false;
    double soundLevel_ = 1.0;
    bool soundMuted_ = false;
    QSize naturalSize_;
    std::int32_t length_ = 0;
    std::int64_t durationNs_ = 0;
    std::int32_t position_ = 0;
    bool positionFollowsFrames_ = false;
    // After stop, pause or completion, frames still in flight are not shown: the picture
    // and the position stay where the command found them.
    bool holdPicture_ = false;
    std::optional<std::int32_t> startPos_;
    std::optional<std::int32_t> endPos_;
    int framesPerSecondNum_ = 25;
    int framesPerSecondDen_ = 1;

    // Requests to the engine: the newest one carrying a seek not yet carried out, and the
    // flush epoch below which frames belong to the time before it.
    std::uint64_t nextRequestId_ = 0;
    std::uint64_t awaitedRequestId_ = 0;
    std::uint64_t minFlushEpoch_ = 0;

    // The play whose notice is outstanding.
    bool noticePending_ = false;
    std::uint64_t playId_ = 0;
    std::int32_t playEnd_ = 0;
    bool playForward_ = true;

    StallWatch stallWatch_{kStallBound};
    OtherThreadsWork engineWork_; // made on the GUI thread, which it leaves out
    QTimer stallTimer_;
    QString failureReason_;
    QString soundProblem_;

    QPointer<QWidget> display_;
    QRect displayRect_;
    QPointer<gst::VideoSurface> surface_;
    bool inDisplay_ = false; // the picture went into a display widget since the open
    std::unique_ptr<gst::DriverWindow> driverWindow_;
    QImage lastFrame_;
    // The frame on screen at its natural size, made when asked for; empty when lastFrame_ is
    // at that size already.
    std::function<QImage()> lastNatural_;
    QPointer<QWidget> stillDisplay_;
    QPointer<gst::VideoSurface> stillSurface_;
    // Whether the standing picture belongs to the still display; decided once per stand.
    std::optional<bool> standsFullScreen_;
    // Whether the driver's window is to appear as a normal window; decided once per play.
    std::optional<bool> presentsWindowed_;
    // After the end of a play the driver's window stays hidden until the video moves again.
    bool playedOut_ = false;

    // The preview's reader of the open file, made at its first request; the request it is
    // working on; the pictures it made.
    std::unique_ptr<gst::PreviewReader> preview_;
    QTimer previewLinger_; // after CancelPreview, until the reader goes
    bool previewFailed_ = false;
    std::uint64_t previewRequestId_ = 0;
    std::int32_t previewPosition_ = 0;
    bool previewUnderWay_ = false; // the exact picture of previewPosition_ is still to come
    PreviewCache previewCache_;
};

} // namespace reelvane
