#pragma once
// The engine's inner state, shared by its face and frame hand-off (Engine.cpp), its set-up
// (EnginePrepare.cpp), its worker thread (EngineWorker.cpp), its streams (EngineStreams.cpp,
// EngineStreamChecks.cpp) and its frame cache (EngineCache.cpp).
#include "platform/gst/Engine.h"
#include "platform/gst/FrameCache.h"
#include "platform/gst/FrameImage.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace reelvane::gst {

struct Engine::Impl {

    // The engine the signals go out through; nullptr once it is gone and this waits for its
    // teardown.
    std::mutex ownerMutex;
    Engine* owner = nullptr;
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr;
    GstBus* bus = nullptr;
    // The video branch, made and linked with the pipeline and held here; it joins the
    // pipeline when the first video stream appears (a branch without a stream would keep the
    // pipeline from prerolling).
    GstElement* videoConvert = nullptr;
    GstElement* videoSink = nullptr;
    std::mutex elementsMutex;
    GstElement* appsink = nullptr; // videoSink once a video stream feeds it
    // Decoded pictures decodebin offers, held until it has offered all of them so the one
    // shown is a moving picture rather than a still or a poster track before it.
    std::vector<GstPad*> offeredPictures;
    bool allPadsOffered = false;
    std::atomic<std::uint64_t> flushEpoch{0};

    // What the streaming threads learn about the streams while the file is prepared; read by
    // CheckStreams once it is.
    struct UndecodedStream {
        bool picture = false; // a video (or image) stream, else sound or other
        bool sound = false;
        QString codec; // in words: "fourcc 'VP90'", "WAVE format 0x7A7A", "H.264"
    };
    std::mutex streamsMutex;
    std::vector<UndecodedStream> undecoded;
    int demuxedPictures = 0; // video streams the demuxers found, decodable or not
    bool pictureWithoutPalette = false;
    QString lastWarning; // the engine's latest warning, for the log of a failed play
    // What has come through: pictures decoded, until when (stream time, -1: unknown) the
    // latest picture or gap lasts, whether the picture track has ended since the latest
    // flushing seek, and the sound buffers that reached the output.
    std::atomic<std::uint64_t> pictures{0};
    std::atomic<std::int64_t> pictureDueNs{-1};
    std::atomic<bool> pictureEnded{false};
    std::atomic<std::uint64_t> soundBuffers{0};
    // Written by the worker while it prepares; read by the engine once Prepared is out.
    MediaInfo info;
    // Until preroll ends the bus's preroll messages go to the worker too, and the source
    // counts how far into the file it has been read.
    std::atomic<bool> preparing{true};
    std::atomic<std::int64_t> readEnd{0};
    std::atomic<std::int64_t> fileSize{0};

    std::mutex frameMutex;
    std::optional<Frame> frame;
    bool frameAnnounced = false;
    // A kept frame is on show: the pipeline's frames stay out of sight until its next flush
    // or run.
    bool showingKept = false;

    // The decoded frames plain seeks went through (EngineCache.cpp). While `keeping`, the
    // probe on the decoded pictures keeps each one, and drops those that end before the
    // seek's target instead of having them converted.
    std::mutex cacheMutex;
    static constexpr std::size_t kKeptBytesCap = 256u << 20;
    FrameCache<std::shared_ptr<GstSample>> cache{kKeptBytesCap};
    bool keeping = false;
    std::int64_t keepTargetNs = 0;
    BgrxConverter converter; // worker thread only

    // Worker state, guarded by mutex.
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::deque<GstMessage*> messages;
    std::uint64_t requestId = 0;
    std::uint64_t appliedId = 0;
    std::optional<SeekRequest> pendingSeek;
    bool playing = false;
    std::thread worker;
    // The teardowns handed over before this engine was made. A pipeline closed just before
    // may still be stopping; only an audio output can hold a device the next one needs, so
    // only the audio output waits for them (EngineStreams.cpp), and a file without sound
    // prerolls at once.
    std::uint64_t teardownMark = 0;

    // Worker thread only: the play whose end is awaited.
    guint32 playSeqnum = GST_SEQNUM_INVALID;
    std::uint64_t playId = 0;

    // The worker's whole life: prepare the file, tell the engine, then carry out requests.
    void Work(const QString& path);
    void Prepare(const QString& path);
    void Build(const QString& path);
    void BuildVideoBranch();
    // Watches decodebin and the demuxers it plugs (EngineStreams.cpp).
    void WatchStreams(GstElement* decodebin);
    // After preroll: refuses a file whose picture cannot be shown and notes a sound that
    // cannot be played. Throws std::runtime_error with the reason (EngineStreamChecks.cpp).
    void CheckStreams(MediaInfo& info);
    // The reason for a failed open: the engine's own text, led by what is known of the
    // stream that could not be decoded.
    QString FailureText(const QString& engineText);
    void LinkPicture(GstPad* pad);
    // Stops the worker and the pipeline and releases them; runs after the engine is gone.
    void TearDown();
    // Calls `tell` with the engine unless it is gone.
    template <typename Tell> void TellOwner(Tell tell) {
        std::lock_guard lock(ownerMutex);
        if (owner != nullptr) {
            tell(owner);
        }
    }
    // Sets the pipeline paused and waits for its preroll; throws the engine's message on
    // failure and Abandoned when the engine goes first.
    void Preroll();
    void ReadInfo(MediaInfo& info);
    void Run();
    void Apply(const std::optional<SeekRequest>& seek, bool run, std::uint64_t id);
    void Seek(const SeekRequest& seek);
    void Handle(GstMessage* message);
    void Deliver(GstSample* sample);
    // Makes `frame` the newest one not yet taken; a pipeline's frame only while no kept frame
    // is on show.
    void Hand(Frame frame, bool fromPipeline);

    // A plain seek forward on a picture with a frame rate keeps the frames it decodes.
    bool KeepsFrames(const SeekRequest& seek) const;
    void StartKeeping(std::int64_t targetNs);
    void StopKeeping();
    // Shows the kept frame on show at `ns`; false when none is kept.
    bool ShowKept(std::int64_t ns);
    void ShowPipelineFrames();

    static GstPadProbeReturn OnSourceRead(GstPad*, GstPadProbeInfo* info, gpointer self);
    static void OnPadAdded(GstElement*, GstPad* pad, gpointer self);
    static void OnNoMorePads(GstElement*, gpointer self);
    static void OnUnknownType(GstElement*, GstPad*, GstCaps* caps, gpointer self);
    static void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer self);
    static void OnDemuxedPad(GstElement*, GstPad* pad, gpointer self);
    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
    static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self);
    static GstPadProbeReturn OnPictureEvent(GstPad*, GstPadProbeInfo* info, gpointer self);
    static GstPadProbeReturn OnDecodedFrame(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer self);
};

// A file refused after preroll for what its streams are; the text is the whole reason.
struct RefusedStreams : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The demuxer's source pad whose stream reaches `sinkPad` through decoders and queues (a
// new reference), or nullptr.
GstPad* DemuxerPadFeeding(GstPad* sinkPad);

// The caps of a stream's pad: its current caps, else what it can give (a new reference).
GstCaps* PadCaps(GstPad* pad);
// Whether a stream of caps named `media` is a picture (video or image).
bool IsPicture(const gchar* media);

// Thrown inside the worker when the engine was destroyed while the file was being prepared.
struct Abandoned {};

// The engine's message for an error or a warning message of the bus.
QString ErrorText(GstMessage* message);
QString WarningText(GstMessage* message);

} // namespace reelvane::gst
