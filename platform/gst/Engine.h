#pragma once
// The engine under TMediaPlayer: one open file as a GStreamer pipeline
// (filesrc ! decodebin, video turned upright into an appsink, sound to the audio output), a
// worker thread that carries out seeks and state changes, and the hand-off of decoded frames,
// converted to BGRx at the size they are shown at.
// This header shows no GStreamer type, so the facade stays free of it.
// An Engine is made, called and destroyed on the GUI thread; its signals are emitted on its
// own threads (EngineImpl.h has the map of which thread touches what).
#include "platform/StallWatch.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace reelvane::gst {

struct MediaInfo {
    bool hasVideo = false;
    QSize naturalSize;
    std::int64_t durationNs = 0;
    int framesPerSecondNum = 0; // 0 when the picture has no fixed rate
    int framesPerSecondDen = 1;
    std::int64_t frameCount = -1; // as the container counts frames; -1 when it does not
    // Where the picture track itself ends, when its container says (a longer sound, or a movie
    // longer than its tracks, goes on past it); 0 when unknown.
    std::int64_t pictureEndNs = 0;
    // One picture for the whole file: a picture track of a single frame, or the cover picture
    // of a file with sound alone. Positions then follow the clock, not the picture.
    bool stillPicture = false;
    // Why the file's sound cannot be played though its picture can (empty when it can).
    QString soundProblem;
    // What was mended in the file's header before the engine read it, for the log.
    QStringList headerMended;
    // Whether a sound track is linked to the output (decoded and playing with the picture).
    bool hasSound = false;
};

// A decoded picture with the stream time it belongs to, at the size it is wanted at
// (Engine::SetPictureSize). flushEpoch counts the flushing seeks the stream had gone through
// when the picture arrived.
struct Frame {
    QImage image;
    std::int64_t streamTimeNs = 0;
    std::uint64_t flushEpoch = 0;
    // The same picture at its natural size, converted when it is asked for (it holds the
    // decoder's picture meanwhile); empty when `image` is at the natural size already.
    std::function<QImage()> natural;
};

// A flushing, exact seek: rate 1 from startNs to stopNs (-1: to the end), or rate -1 from
// stopNs down to startNs.
struct Segment {
    std::int64_t startNs = 0;
    std::int64_t stopNs = -1;
    double rate = 1.0;
};

struct SeekRequest {
    Segment segment;
    // A play seek reports its end through Completed(playId); a plain seek reports nothing.
    bool isPlay = false;
    std::uint64_t playId = 0;
};

// Initialises the media libraries once per process (EnsureInitialised, LocalOnly.h) and loads
// the plugins every open uses (files, type finding, demuxers, decoders, conversion, sound), so
// the first open pays for none of it; and the audio output is found. Safe on any thread; an engine made meanwhile waits for
// the initialisation in its own preparation, on its own thread.
void PrepareEngine();

class Engine : public QObject {
    Q_OBJECT
public:
    // Starts preparing a local file and returns at once: the engine's own thread builds the
    // pipeline and prerolls it, however long that takes, then emits Prepared or
    // PrepareFailed (with the engine's message). Destroying the engine abandons a
    // preparation under way.
    explicit Engine(const QString& path);
    ~Engine() override;

    // What the file holds; valid once Prepared has been emitted.
    const MediaInfo& Info() const;
    // How far into the file the preparation has read, 0 to 1, once the file's size is known.
    std::optional<double> PrepareProgress() const;

    // Asks the worker for an optional seek followed by running (playing) or holding still.
    // Returns at once. Requests not yet carried out are replaced: the newest wins, and a seek
    // not yet carried out is dropped only when a newer seek replaces it.
    void Request(std::uint64_t id, std::optional<SeekRequest> seek, bool playing);

    // The size frames are shown at, in pixels: a picture shown smaller than its natural size
    // is scaled and converted at that size on the engine's streaming thread, straight from the
    // decoder's picture, rather than converted whole and scaled when painted. An empty size,
    // or one not smaller than the natural size in both directions, means the natural size.
    // Applies to the frames handed over from now on, kept frames included.
    void SetPictureSize(QSize size);

    // The newest frame not yet taken (older ones were dropped).
    std::optional<Frame> TakeFrame();
    // The pipeline's own position: the position of files without a picture, and the clock a
    // stalled play is told by.
    std::optional<std::int64_t> QueryPositionNs() const;
    // What has come through so far, for telling a stalled play.
    PlayProgress Progress() const;
    // The engine's latest warning, or an empty string.
    QString LastWarning() const;
    // The sound's level, 0 to 1 on the perceptual (cubic) scale, and mute: applied to the
    // sound as it plays, without a pause, and to a sound linked later (a file still being
    // prepared) as it is linked.
    void SetSoundLevel(double perceptual, bool muted);

signals:
    // The file is prerolled: Info holds what it has, and requests are carried out.
    void Prepared();
    // The file cannot be played; nothing else follows.
    void PrepareFailed(const QString& message);
    // Emitted from the streaming thread when a frame waits in TakeFrame (once until taken).
    void FrameReady();
    // Request `id` (and every earlier one) has been carried out; frames from before it have
    // a flush epoch below `flushEpoch`.
    void RequestApplied(quint64 id, quint64 flushEpoch);
    // The play seek `playId` reached its end.
    void Completed(quint64 playId);
    // The engine reported an error while `playId` (0: none) was running.
    void Failed(quint64 playId, const QString& message);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace reelvane::gst
