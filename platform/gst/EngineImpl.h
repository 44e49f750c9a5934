#pragma once
// The engine's inner state, shared by its face and frame hand-off (Engine.cpp), its set-up
// (EnginePrepare.cpp), its worker thread (EngineWorker.cpp), its streams (EngineStreams.cpp,
// EngineStreamChecks.cpp) and its frame cache (EngineCache.cpp).
//
// Threads
//
//   GUI        The thread that makes the Engine, calls it and destroys it (TMediaPlayer's).
//              An open makes the engine and then runs a nested QEventLoop until Prepared or
//              PrepareFailed arrives; meanwhile the GUI thread only reads PrepareProgress, and
//              it may destroy the engine before it is prepared (a cancelled or superseded
//              open). The other calls come once Prepared has arrived.
//   worker     `worker`, started by the Engine's constructor: builds the pipeline, prerolls
//              it and reads what the file holds (Work, Prepare), then carries out the
//              requests and the bus's end and error messages (Run). While the pipeline
//              prerolls it makes the sound's chain ahead (MakeSoundChainAhead), when the
//              file's headers announce a sound, outside the pipeline. After a step shown from
//              kept frames it may start a prefetch (PrefetchBefore): a seek of its own, whose
//              pictures the streaming threads keep in the cache and never show.
//   streaming  GStreamer's own threads. The streaming tasks of typefind, the demuxers and
//              decodebin's queues run the pad probes (the file's reads and the mend of an AVI
//              header on filesrc's pad, the data reaching each output on the outputs' pads, the
//              first data of a sound decodebin leaves coded, which links its decoder),
//              the appsink callbacks, decodebin's signals (pad-added, no-more-pads,
//              unknown-type, deep-element-added, autoplug-continue, autoplug-factories,
//              autoplug-select, autoplug-sort) and the demuxers' pad-added, and the elements
//              of our own in the pipeline: the stream namer (StreamNames.h) and the libavcodec
//              decoders (LibavDecoders.h), each on the thread of its stream; they, and the
//              probes and handlers of the file's decoding set-up (FileDecoding.h), read only
//              `headers` of the engine; the probe on a picture decoder's sink pad that opens it
//              again with its playing thread count (DecoderThreads.h) touches only that count
//              and the decoder; autoplug-factories and autoplug-continue touch only the
//              process's remembered choices of elements, under their own lock
//              (FactoryChoices.h). The GUI thread reads what the probes count (Progress) for
//              the stall watch, which also samples the work of every thread but its own
//              (platform/ThreadWork.h). GStreamer's pool threads, which finish asynchronous
//              state changes, only post bus messages. The bus's sync handler runs on whichever
//              thread posts the message: a streaming or pool thread, the worker inside its own
//              state changes and seeks, or the teardown thread inside the change to NULL.
//   teardown   The one thread of Teardown.h: TearDown, once the Engine is gone.
//   set-up     The program's engine set-up thread (platform/StartAhead.h), once its window has
//              painted: PrepareEngine (GStreamer's initialisation, once per process, the
//              plugins an open uses, and the audio output's choice, which AudioOutput.cpp
//              keeps under its own lock). It touches no Engine; a worker that prepares a file
//              meanwhile waits for the initialisation inside EnsureInitialised.
//              The program's other start-up threads (the fonts' in StartAhead.h, the read-ahead
//              of the start folder and of the volumes in browser/FolderReader.h and
//              browser/Volumes.h) touch nothing of the engine's.
//
// The slider's preview reads the same file through a pipeline and threads of its own, which
// share nothing with these (it reads the file's headers for itself, and shares only the code
// that sets up the decoding, FileDecoding.h): platform/gst/PreviewReader.h has their map (its
// reader thread, its streaming threads, the same teardown thread).
//
// The invariant: from the Engine's construction on, only the worker changes the pipeline's
// state (it builds the pipeline, too). Every gst_element_set_state on the pipeline and every
// seek is the worker's (Preroll, Apply, Seek, Handle). The streaming threads add the chains
// they link to the pipeline and bring just those elements to its state
// (gst_element_sync_state_with_parent); the GUI thread only asks the position and sets the
// sound's level on the volume elements (soundMutex, below). The one state
// change elsewhere is TearDown's change to NULL, made after it has joined the worker.
//
// The signals leave through TellOwner, on the worker or a streaming thread and never on the
// GUI thread, so an automatic connection to a receiver on the GUI thread is always a queued
// one.
#include "platform/StreamHeaders.h"
#include "platform/gst/Engine.h"
#include "platform/gst/FileDecoding.h" // PadCaps, IsPicture
#include "platform/gst/FrameCache.h"
#include "platform/gst/FrameImage.h"
#include "platform/gst/StreamChain.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace reelvane::gst {

// The data reaching one output: the buffers, and until when (running time) the latest of
// them, or a gap, lasts on the play's clock; -1 when unknown.
struct OutputWatch {
    std::atomic<std::uint64_t> buffers{0};
    std::atomic<std::int64_t> lastsUntilNs{-1};
};

// Watches the data reaching an output through `pad` (EngineProgress.cpp). On the streaming
// thread that links the output.
void WatchOutput(GstPad* pad, OutputWatch* watch);

struct Engine::Impl {

    // Set by the GUI thread, in the Engine's constructor and destructor.

    // The engine the signals go out through; nullptr once it is gone and this waits for its
    // teardown. Set by the constructor before the worker starts and cleared by the destructor
    // (GUI); read by TellOwner on the worker and the streaming threads. A signal is emitted
    // under the lock, so none leaves once the destructor has cleared it.
    std::mutex ownerMutex;
    Engine* owner = nullptr;
    // The teardowns handed over before this engine was made. A pipeline closed just before
    // may still be stopping; only an audio output can hold a device the next one needs, so
    // only the audio output waits for them (EngineStreams.cpp), and a file without sound
    // prerolls at once. Set by the constructor (GUI) before the worker starts; read on the
    // streaming thread that links the sound.
    std::uint64_t teardownMark = 0;
    // Started by the constructor (GUI), joined by TearDown (teardown).
    std::thread worker;

    // Made by the worker (Build) before the pipeline leaves NULL, and never replaced. The
    // pipeline's state is the worker's to change; the streaming threads add the chains they
    // link to it, the bus handler compares message sources with it, the GUI thread asks its
    // position (QueryPositionNs), and TearDown stops and releases it.
    GstElement* pipeline = nullptr;
    GstElement* source = nullptr; // worker only
    // What the file's own headers say of its streams (StreamHeaders.h), read by the worker
    // before the pipeline leaves NULL and never changed after: the namers read it on the
    // streaming threads of their streams, the source's patch probe on the thread that reads
    // the file, the mending of the AVI demuxer's key-frame times (FileDecoding.cpp) and
    // OnDemuxedPad on the demuxer's, LinkPicture on the thread that links the picture,
    // ReadInfo and CheckStreams on the worker.
    StreamHeaders headers;
    // The file's first bytes, for telling a failed open what the file is (worker only).
    QByteArray fileStart;
    GstBus* bus = nullptr; // worker (Build, Prepare), then TearDown
    // The video branch (upright ! appsink), made with the pipeline and held here; it joins the
    // pipeline when the first video stream appears (a branch without a stream would keep the
    // pipeline from prerolling): the decoded picture turned upright (Upright.h), handed to
    // Deliver as the decoder made it. Made by the worker, added and linked by LinkPicture on a
    // streaming thread, released by TearDown.
    GstElement* upright = nullptr;
    GstElement* videoSink = nullptr;

    // The size pictures are shown at, when it is smaller than their own (else empty): set by
    // SetPictureSize (GUI) under sizeMutex, read by Deliver (streaming) and ShowKept (worker)
    // for each picture they convert.
    std::mutex sizeMutex;
    QSize shownSize;
    // Converts the pipeline's pictures to BGRx at the size shown, on the streaming thread
    // that feeds the appsink: as each arrives at the appsink, before it waits for its time
    // there (ConvertAhead, from the decoded-picture probe), while the decoder's picture is
    // still in the processor's caches. `converted` is the latest: the buffer it came in
    // (compared, never used: every buffer passes the probe before the appsink renders it) and
    // the size it was converted to, which Deliver takes when they match. One thread: a play's
    // cost per picture counts, and the picture is due at its time anyway. The streaming
    // thread's alone: the probe and the appsink's callbacks run on it one after the other.
    BgrxConverter pictureConverter{1};
    struct Converted {
        const GstBuffer* buffer = nullptr;
        QSize size;
        QImage image;
    } converted;

    // Guards the choice of picture: decodebin's pad-added and no-more-pads come on streaming
    // threads (a queue's or the demuxer's), and the worker reads `appsink` after preroll
    // (ReadInfo, CheckStreams).
    std::mutex elementsMutex;
    GstElement* appsink = nullptr; // videoSink once a video stream feeds it
    // Decoded pictures decodebin offers, held until it has offered all of them so the one
    // shown is a moving picture rather than a still or a poster track before it. Streaming
    // threads only.
    std::vector<GstPad*> offeredPictures;
    // Sound decodebin offers before no-more-pads, linked once the picture is.
    std::vector<GstPad*> offeredSounds;
    bool allPadsOffered = false;

    // What the streaming threads learn about the streams while the file is prepared; read by
    // CheckStreams and FailureText on the worker once it is.
    struct UndecodedStream {
        bool picture = false; // a video (or image) stream, else sound or other
        bool sound = false;
        QString codec; // in words: "fourcc 'VP90'", "WAVE format 0x7A7A", "H.264"
    };
    std::mutex streamsMutex;
    std::vector<UndecodedStream> undecoded; // decodebin's unknown-type (streaming)
    // The demuxers' pad-added (streaming): video streams found, decodable or not.
    int demuxedPictures = 0;
    bool pictureWithoutPalette = false;
    // The first picture the demuxers' tags carry (a cover), found on their streaming threads
    // and read by CheckStreams (worker); released by TearDown.
    GstSample* cover = nullptr;
    // The engine's latest warning, for the log of a failed play: written by the bus handler
    // on the thread that posts the warning, read by LastWarning (GUI).
    QString lastWarning;

    // What has come through, for the stall watch (EngineProgress.cpp): the reads of the file,
    // the pictures the appsink took, and for each output the buffers that reached it and until
    // when (running time) the latest of them, or a gap, lasts. A flush at the appsink counts
    // in flushEpoch and resets pictureEnded, on the thread that sends the flushing seek (the
    // worker); a flush at an output resets its lastsUntilNs, on the same thread. Deliver
    // (streaming) stamps each frame with flushEpoch; the worker sends it with RequestApplied
    // and on kept frames.
    std::atomic<std::uint64_t> flushEpoch{0};
    // Deliver (streaming); read by CheckStreams (worker) and Progress (GUI).
    std::atomic<std::uint64_t> pictures{0};
    // The stream time of the first picture of all, the preroll's: the first the decoder could
    // give whole (a clip cut without re-encoding may start at pictures it cannot). Deliver
    // (streaming) sets it once; a plain seek (worker) reads it.
    std::atomic<std::int64_t> firstPictureNs{0};
    // Set at the picture's EOS (streaming); read by CheckStreams (worker).
    std::atomic<bool> pictureEnded{false};
    // OnSourceRead, on the thread reading the file; read by Progress (GUI).
    std::atomic<std::uint64_t> fileReads{0};
    // OnOutputData on the appsink's sink pad and on decodebin's sound pads (streaming, and the
    // worker for flushes); read by Progress (GUI).
    OutputWatch pictureOutput;
    OutputWatch soundOutput;

    // Whether the file ran out under the play (FileRanOut): a read came back shorter than
    // asked, or a stretch was asked for and not delivered. Written by OnSourceRead on the
    // thread reading the file once the file is prepared; read by the worker at the end of a
    // play. `location` (the file's name as bytes) and `holdReadsFrom` (the test hold of
    // ReadHold.h) are set by the worker in Build, before any streaming thread runs.
    std::atomic<bool> shortRead{false};
    std::atomic<std::int64_t> pendingReadAt{-1};
    std::string location;
    std::int64_t holdReadsFrom = -1;

    // The sound's level: set by SetSoundLevel (GUI) at any time, read by MakeVolume (on the
    // worker or the streaming thread that links the sound), which makes each volume element
    // with it. The volume elements' properties are set under this lock on any thread, so each
    // holds the latest level. TearDown releases the elements.
    std::mutex soundMutex;
    double soundLevel = 1.0; // perceptual (cubic) scale
    bool soundMuted = false;
    std::vector<GstElement*> soundVolumes; // one per sound stream, a reference of our own each
    // The first sound stream's chain to the output (StreamChain.h), made by the worker while
    // the pipeline prerolls (MakeSoundChainAhead) so that the streaming thread that links the
    // sound, inside decodebin's offer of its streams while the picture waits, only adds it and
    // links a pad. Whoever comes first under soundChainMutex decides: LinkSound (streaming)
    // takes it, or makes its own when the worker has not made it yet; the worker makes it only
    // while it is not taken, and drops one left unused once the file has prerolled
    // (DropSoundChainAhead). Taken with elementsMutex held, never the other way round.
    std::mutex soundChainMutex;
    StreamChain soundChainAhead;
    GstElementFactory* soundChainDecoder = nullptr; // the decoder it starts with, if any
    bool soundChainTaken = false;
    // Sound streams linked to the output: LinkSound, or for sound decodebin leaves coded
    // OnCodedSoundData once its decoder takes the stream (streaming), under elementsMutex,
    // before the output can preroll; read by ReadInfo (worker) under the same lock.
    int soundStreams = 0;

    // Written by the worker while it prepares; read-only from Prepared on, by the engine
    // (Info, GUI) and the worker (KeepsFrames). The queued Prepared signal orders the two.
    MediaInfo info;
    // Until preroll ends the bus's preroll messages go to the worker too, and the source
    // counts how far into the file it has been read. `preparing` is cleared by the worker
    // and read by the bus handler and the source probe; `readEnd` is written by the source
    // probe on the thread reading the file (typefind's, then the demuxer's) and `fileSize`
    // by the worker; PrepareProgress reads both on the GUI thread during the open.
    std::atomic<bool> preparing{true};
    std::atomic<std::int64_t> readEnd{0};
    std::atomic<std::int64_t> fileSize{0};

    // Handed in by Hand: from the appsink callbacks (streaming) or a kept frame (worker);
    // taken by TakeFrame (GUI).
    std::mutex frameMutex;
    std::optional<Frame> frame;
    bool frameAnnounced = false;
    // A kept frame is on show: the pipeline's frames stay out of sight until its next flush
    // or run. Set by ShowKept and cleared by Apply (worker) and by the flush probe, which
    // runs on the thread that sends the flushing seek (the worker).
    bool showingKept = false;

    // The decoded frames plain seeks went through (EngineCache.cpp). While `keeping`, the
    // probe on the decoded pictures keeps each one, and drops those that end before the
    // seek's target instead of having them converted. The worker starts and stops the
    // keeping and looks frames up; the probe adds them, on the streaming thread that drives
    // the picture decoder.
    // A step shown from the kept frames less than an interval from the start of their stretch
    // has the interval before it decoded ahead (PrefetchBefore): a plain seek whose frames are
    // all kept and none shown (`keepTargetNs` past every frame), while the kept frame stays on
    // show; further steps onto kept frames leave it be. Any other request ends it: a seek by
    // flushing it, the rest by `dropping`, under which the probe drops what it still decodes
    // without keeping it. The cache has room for two intervals: the one walked through and the
    // one decoded ahead.
    std::mutex cacheMutex;
    static constexpr std::size_t kKeptBytesCap = 256u << 20;
    FrameCache<std::shared_ptr<GstSample>> cache{kKeptBytesCap, 2};
    bool keeping = false;
    bool dropping = false;
    std::int64_t keepTargetNs = 0;
    // Where the stretch a prefetch under way decodes up to begins (the frames it brings end
    // there); -1 when none is under way or it has brought its last. Set by PrefetchBefore and
    // cleared by StartKeeping and CancelPrefetch (worker), and by the probe at the prefetch's
    // last frame, which then wakes the worker (AwaitPrefetch).
    std::int64_t prefetchingUpToNs = -1;
    static constexpr std::chrono::milliseconds kLongestPrefetchWait{500};
    // The plain seek's own picture, once the probe has let it through to be shown (its stream
    // time; -1: none yet), when the seek is a step back (`prefetchOnShow`); Deliver, on the
    // same thread right after, passes it to the worker.
    bool prefetchOnShow = false;
    std::int64_t keptTargetNs = -1;
    // The start of the kept stretch whose interval before was decoded ahead last (-1: none
    // since the latest seek or cancel). The worker's alone.
    std::int64_t prefetchedBeforeNs = -1;
    // The target of the latest plain seek request (-1: the latest was no plain seek), which
    // tells a step back. The worker's alone.
    std::int64_t lastPlainSeekNs = -1;
    // Whether the prefetch after the latest plain seek waits for the picture to stand still
    // (kStillBeforePrefetch without a new request): all but a step back's do. The worker's.
    bool prefetchWaitsForStill = true;
    static constexpr std::chrono::milliseconds kStillBeforePrefetch{50};

    // The requests and the bus's messages for the worker, guarded by mutex. The worker alone
    // waits on `wake`; Request (GUI), the bus handler and TearDown wake it.
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false; // set by TearDown (teardown)
    // Pushed by the bus handler on the posting thread, taken by the worker, and what is left
    // released by TearDown once the worker is joined and the handler removed.
    std::deque<GstMessage*> messages;
    // Written by Request (GUI), carried out by the worker.
    std::uint64_t requestId = 0;
    std::optional<SeekRequest> pendingSeek;
    bool playing = false;
    std::uint64_t appliedId = 0; // the worker's, compared with requestId under the lock
    // The picture of a plain seek that has just been handed over (its stream time; -1: none),
    // after which the worker may decode the interval before it: set by Deliver (streaming)
    // from `keptTargetNs` of the probe, taken by the worker.
    std::int64_t prefetchAfterNs = -1;

    // The worker thread's alone.

    BgrxConverter converter{BgrxConverter::QuickThreads()}; // kept frames to BGRx (ShowKept)
    // The play whose end is awaited.
    guint32 playSeqnum = GST_SEQNUM_INVALID;
    std::uint64_t playId = 0;

    // Run by the worker.

    // The worker's whole life: prepare the file, tell the engine, then carry out requests.
    void Work(const QString& path);
    void Prepare(const QString& path);
    void Build(const QString& path);
    void BuildVideoBranch();
    // Counts the reads of the file, looks for the file running out and mends an AVI file's
    // header on its way to the reader (EngineProgress.cpp).
    void WatchSource(GstElement* fileSource);
    // On the thread reading the file: mends the header list read by `info`'s buffer.
    // Whether the data of the file ended before what the demuxer was promised at the open:
    // the play stopped because the file is cut short, not because it is over.
    bool FileRanOut() const;
    // Watches decodebin and the demuxers it plugs (EngineStreams.cpp).
    void WatchStreams(GstElement* decodebin);
    // After preroll: refuses a file whose picture cannot be shown and notes a sound that
    // cannot be played. Throws std::runtime_error with the reason (EngineStreamChecks.cpp).
    void CheckStreams(MediaInfo& info);
    // The reason for a failed open: the engine's own text, led by what is known of the
    // stream that could not be decoded.
    QString FailureText(const QString& engineText);
    // A file with sound alone whose tags carry a cover picture shows it as its still picture
    // (EngineStreamChecks.cpp). The picture, when there is one; worker only.
    void TakeCoverPicture(MediaInfo& info);
    QImage coverPicture;
    // Sets the pipeline paused and waits for its preroll; throws the engine's message on
    // failure and Abandoned when the engine goes first.
    void Preroll();
    void ReadInfo(MediaInfo& info);
    void MakeSoundChainAhead();
    void DropSoundChainAhead();
    void Run();
    void Apply(const std::optional<SeekRequest>& seek, bool run, std::uint64_t id);
    void Seek(const SeekRequest& seek);
    void Handle(GstMessage* message);
    // A plain seek forward on a picture with a frame rate keeps the frames it decodes.
    bool KeepsFrames(const SeekRequest& seek) const;
    // `prefetchOnShow`: once the target's picture is shown, the interval before it is decoded
    // ahead (prefetchAfterNs).
    void StartKeeping(std::int64_t targetNs, bool prefetchOnShow);
    void StopKeeping();
    // After a step shown from kept frames at `shownNs`: decodes the interval before their
    // stretch in the background when the step is near the stretch's start. Worker.
    void PrefetchBefore(std::int64_t shownNs);
    // Ends a prefetch under way without flushing it: what it still decodes is dropped. Worker.
    void CancelPrefetch();
    // A step onto a frame the prefetch under way is still decoding waits for it (at most
    // kLongestPrefetchWait, and never past a newer request than `id`) instead of flushing the
    // prefetch and decoding the same interval again; true when it has been kept. Worker.
    bool AwaitPrefetch(std::int64_t ns, std::uint64_t id);
    // Shows the kept frame on show at `ns`; false when none is kept.
    bool ShowKept(std::int64_t ns);
    // Also run by the flush probe, on the thread that sends the flushing seek (the worker).
    void ShowPipelineFrames();

    // Run on the streaming threads, or on those and the worker.

    // Makes the frame on offer of an appsink callback's sample, converted to BGRx at the size
    // shown (streaming).
    void Deliver(GstSample* sample);
    // Converts a picture arriving at the appsink for Deliver (streaming, the decoded-picture
    // probe).
    void ConvertAhead(GstPad* pad, GstBuffer* buffer);
    QSize ShownSize(); // under sizeMutex, on any thread
    // The decoded-picture probe's keeping of a seek's frames (EngineCache.cpp): whether the
    // picture goes on to be shown (OK) or was only kept or is dropped (DROP). Streaming.
    GstPadProbeReturn Keep(GstPad* pad, GstBuffer* buffer);
    // Makes `frame` the newest one not yet taken; a pipeline's frame only while no kept frame
    // is on show. From Deliver (streaming) or ShowKept (worker).
    void Hand(Frame frame, bool fromPipeline);
    // Links the picture to the video branch; on the thread of pad-added or no-more-pads
    // (streaming), with elementsMutex held.
    void LinkPicture(GstPad* pad);
    // Links a sound stream to the output through a volume element at the engine's level; on
    // the thread of pad-added (streaming), with elementsMutex held.
    void LinkSound(GstPad* pad);
    // A volume element at the engine's level, which SetSoundLevel sets from then on; on the
    // worker or the streaming thread that links the sound.
    GstElement* MakeVolume();
    // Calls `tell` with the engine unless it is gone. On the worker or a streaming thread,
    // never the GUI thread: the engine's signals reach the GUI thread queued.
    template <typename Tell> void TellOwner(Tell tell) {
        std::lock_guard lock(ownerMutex);
        if (owner != nullptr) {
            tell(owner);
        }
    }

    // Run by the teardown thread.

    // Stops the worker and the pipeline and releases them; runs after the engine is gone.
    void TearDown();

    // GStreamer's callbacks.

    // Probes on filesrc's src pad (WatchSource): the thread that reads the file (typefind's
    // streaming task, then the demuxer's).
    static GstPadProbeReturn OnSourceRead(GstPad*, GstPadProbeInfo* info, gpointer self);
    // decodebin's pad-added and no-more-pads: the streaming thread that completes its streams
    // (a queue's, or the demuxer's).
    static void OnPadAdded(GstElement*, GstPad* pad, gpointer self);
    static void OnNoMorePads(GstElement*, gpointer self);
    // decodebin's unknown-type: the thread that met the stream (typefind's or the demuxer's).
    static void OnUnknownType(GstElement*, GstPad*, GstCaps* caps, gpointer self);
    // decodebin's deep-element-added: the streaming thread whose stream made decodebin plug
    // the element (typefind's, a demuxer's or a queue's).
    static void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer self);
    // A demuxer's pad-added: the demuxer's streaming thread.
    static void OnDemuxedPad(GstElement*, GstPad* pad, gpointer self);
    // Event probe on a demuxer's source pads: the demuxer's streaming thread.
    static GstPadProbeReturn OnDemuxedEvent(GstPad*, GstPadProbeInfo* info, gpointer self);
    // The appsink's callbacks: the streaming thread that feeds it (a queue of decodebin's,
    // which drives the picture decoder and the upright stage).
    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
    static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self);
    // Event probe on the appsink's sink pad: flushes on the thread that sends the flushing
    // seek (the worker); EOS, gaps and the other serialized events on the streaming thread.
    static GstPadProbeReturn OnPictureEvent(GstPad*, GstPadProbeInfo* info, gpointer self);
    // Buffer probe on the appsink's sink pad: the streaming thread that drives the decoder.
    static GstPadProbeReturn OnDecodedFrame(GstPad* pad, GstPadProbeInfo* info, gpointer self);
    // Data probe on a sound pad that decodebin left coded (LinkSound): the streaming thread
    // that hands the sound over (a queue of decodebin's), at its first data; tries and links
    // the decoder of the chain already in the pipeline, once.
    struct CodedSound {
        Impl* impl;
        std::vector<GstElement*> elements; // the chain, decoder first; a reference each
    };
    static GstPadProbeReturn OnCodedSoundData(GstPad* pad, GstPadProbeInfo*, gpointer data);
    // The bus's sync handler: whichever thread posts the message (see the top of this file).
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer self);
};

// A file refused after preroll for what its streams are; the text is the whole reason.
struct RefusedStreams : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The BGRx picture, at its natural size, of a decoded sample; made when called, on the
// caller's thread.
std::function<QImage()> NaturalImageOf(std::shared_ptr<GstSample> decoded);

// The demuxer's source pad whose stream reaches `sinkPad` through decoders and queues (a
// new reference), or nullptr. Worker (ReadInfo).
GstPad* DemuxerPadFeeding(GstPad* sinkPad);

// Of the pictures decodebin offers, the one shown: the one that moves most, the first of
// equals, so a still image or a poster track before the movie (common in early QuickTime files)
// does not take its place. On the streaming thread of decodebin's no-more-pads (the engine's
// and the preview reader's).
GstPad* MostMovingPicture(const std::vector<GstPad*>& pictures);

// Stops a pipeline whose worker is gone, takes its bus's sync handler off and lets go of both
// (either may be nullptr). On the teardown thread (the engine's and the preview reader's).
void ReleasePipeline(GstElement* pipeline, GstBus* bus);

// Thrown inside the worker when the engine was destroyed while the file was being prepared.
struct Abandoned {};

// The engine's message for an error or a warning message of the bus: the worker's errors,
// the bus handler's warnings.
QString ErrorText(GstMessage* message);
QString WarningText(GstMessage* message);

} // namespace reelvane::gst
