#include "platform/gst/PreviewReader.h"

#include "platform/gst/EngineImpl.h" // PadCaps, IsPicture, MostMovingPicture, ErrorText
#include "platform/gst/FileDecoding.h"
#include "platform/gst/FrameImage.h"
#include "platform/gst/LocalOnly.h"
#include "platform/gst/LowPriorityTasks.h"
#include "platform/gst/PreviewPicture.h"
#include "platform/gst/Teardown.h"

#include <gst/app/gstappsink.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace reelvane::gst {

namespace {

// The picture decoder's threads. Each holds pictures of its own: at 1080p the reader's decoder
// holds about 35 MB with one thread, 60 MB with two and 80 MB with four (preview_bench). Two
// bring the exact frame deep in a keyframe interval of a 1080p H.264 file in time.
constexpr unsigned kDecoderThreads = 2;
// How often a wait for a picture looks for a newer request or the end.
constexpr std::chrono::milliseconds kLookEvery{10};
// How long a picture may take before the request is given up (a broken stream).
constexpr std::chrono::seconds kGiveUpAfter{5};

GstElement* Make(const char* factory) {
    return gst_element_factory_make(factory, nullptr);
}

} // namespace

struct PreviewReader::Impl {
    // Set by the constructor (GUI) before the reader thread starts, cleared by the destructor
    // (GUI); read by Tell on the reader thread, which emits under the lock.
    std::mutex ownerMutex;
    PreviewReader* owner = nullptr;
    // Started by the constructor (GUI), joined by TearDown (teardown).
    std::thread worker;

    // Made by the reader thread (Build) and never replaced; its state and seeks are the reader
    // thread's alone; TearDown stops and releases it.
    GstElement* pipeline = nullptr;
    GstBus* bus = nullptr;
    // What the file's own headers say of its streams, read by the reader thread (Build) before
    // the pipeline leaves NULL and never changed after; read on the streaming threads by the
    // decoding's namers, probes and handlers (FileDecoding.h) and by LinkPicture.
    StreamHeaders headers;
    // The picture's branch, made and linked by the streaming thread of decodebin's
    // no-more-pads, which sets `appsink` under padsMutex; the reader thread reads it under the
    // lock once prerolled.
    std::mutex padsMutex;
    GstElement* appsink = nullptr; // a reference of our own
    // The appsink as the reader thread took it once prerolled (Preroll); its alone from then.
    GstAppSink* prerolledSink = nullptr;
    std::vector<GstPad*> offeredPictures; // held until decodebin has offered every stream
    bool allOffered = false;

    // Requests: written by Request and Cancel (GUI), taken by the reader thread. `generation`
    // counts them, so a wait for a picture sees that a newer one came.
    struct Wanted {
        std::uint64_t id = 0;
        std::int64_t ns = 0;
        bool exactOnly = false;
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Wanted> wanted;
    std::uint64_t generation = 0;
    bool quit = false; // set by TearDown (teardown)

    void Work(const QString& path);
    void Build(const QString& path);
    // Waits for the pipeline's preroll; the engine's message when it fails, empty when it
    // prerolled. Throws nothing.
    QString Preroll();
    void Serve(const Wanted& request, std::uint64_t generationServed);
    // Seeks to the keyframe before `ns` (or exactly to `ns`) and hands on the picture the
    // pipeline prerolls there; false when none came (superseded, the end, a broken stream).
    bool SeekAndHand(const Wanted& request, bool exact, std::uint64_t generationServed);
    bool Superseded(std::uint64_t generationServed);
    template <typename Tell> void TellOwner(Tell tell) {
        std::lock_guard lock(ownerMutex);
        if (owner != nullptr) {
            tell(owner);
        }
    }
    void LinkPicture(GstPad* pad);
    void TearDown();

    // decodebin's signals, on the streaming thread that completes its streams.
    static void OnPadAdded(GstElement*, GstPad* pad, gpointer self);
    static void OnNoMorePads(GstElement*, gpointer self);
    // The bus's sync handler, on the thread posting the message.
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer);
};

GstBusSyncReply PreviewReader::Impl::OnBusMessage(GstBus*, GstMessage* message, gpointer) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_STREAM_STATUS: {
        // Posted as an element makes a streaming task, before the task starts: its thread comes
        // from the reader's own pool.
        GstStreamStatusType type = GST_STREAM_STATUS_TYPE_CREATE;
        GstElement* element = nullptr;
        gst_message_parse_stream_status(message, &type, &element);
        const GValue* object = gst_message_get_stream_status_object(message);
        if (type == GST_STREAM_STATUS_TYPE_CREATE && object != nullptr &&
            G_VALUE_HOLDS(object, GST_TYPE_TASK)) {
            gst_task_set_pool(GST_TASK(g_value_get_object(object)), LowPriorityTasks());
        }
        break;
    }
    case GST_MESSAGE_ERROR:
        return GST_BUS_PASS; // for the reader thread, which looks when a preroll fails
    default:
        break;
    }
    // Nobody reads the rest; kept, they would pile up on the bus.
    gst_message_unref(message);
    return GST_BUS_DROP;
}

void PreviewReader::Impl::OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GstCaps* caps = PadCaps(pad);
    const bool picture = IsPicture(gst_structure_get_name(gst_caps_get_structure(caps, 0)));
    gst_caps_unref(caps);
    std::lock_guard lock(impl->padsMutex);
    if (picture && !impl->allOffered) {
        impl->offeredPictures.push_back(GST_PAD(gst_object_ref(pad)));
        return;
    }
    // Sound, a later picture, anything else: taken as it comes and dropped, holding up nothing.
    GstElement* sink = Make("fakesink");
    if (sink == nullptr) {
        return;
    }
    g_object_set(sink, "sync", FALSE, "async", FALSE, nullptr);
    gst_bin_add(GST_BIN(impl->pipeline), sink);
    gst_element_sync_state_with_parent(sink);
    GstPad* sinkPad = gst_element_get_static_pad(sink, "sink");
    gst_pad_link(pad, sinkPad);
    gst_object_unref(sinkPad);
}

void PreviewReader::Impl::OnNoMorePads(GstElement* decodebin, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    std::vector<GstPad*> offered;
    {
        std::lock_guard lock(impl->padsMutex);
        impl->allOffered = true;
        offered.swap(impl->offeredPictures);
    }
    GstPad* shown = MostMovingPicture(offered); // the picture the panel shows
    for (GstPad* pad : offered) {
        if (pad == shown) {
            impl->LinkPicture(pad);
        } else {
            OnPadAdded(decodebin, pad, self); // dropped, as every other stream
        }
        gst_object_unref(pad);
    }
}

void PreviewReader::Impl::LinkPicture(GstPad* pad) {
    GstElement* sink = LinkPreviewPicture(pipeline, pad, headers);
    if (sink == nullptr) {
        return; // no picture: the preroll ends without one, and the reader says so
    }
    std::lock_guard lock(padsMutex);
    appsink = sink;
}

void PreviewReader::Impl::Build(const QString& path) {
    pipeline = gst_pipeline_new(nullptr);
    if (pipeline == nullptr) {
        return;
    }
    headers = ReadHeadersOf(path);
    // The device's own decoding, under its local-only rules, with fewer decoder threads: each
    // holds pictures of its own.
    const FileDecoding decoding =
        AddFileDecoding(pipeline, path, headers, {kDecoderThreads, kDecoderThreads});
    if (decoding.decodebin == nullptr) {
        gst_object_unref(pipeline);
        pipeline = nullptr;
        return;
    }
    g_signal_connect(decoding.decodebin, "pad-added", G_CALLBACK(&Impl::OnPadAdded), this);
    g_signal_connect(decoding.decodebin, "no-more-pads", G_CALLBACK(&Impl::OnNoMorePads), this);
    bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, &Impl::OnBusMessage, nullptr, nullptr);
}

QString PreviewReader::Impl::Preroll() {
    if (pipeline == nullptr) {
        return QStringLiteral("The media engine is incomplete (filesrc or decodebin missing)");
    }
    GstStateChangeReturn change = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    while (change == GST_STATE_CHANGE_ASYNC) {
        {
            std::lock_guard lock(mutex);
            if (quit) {
                return QStringLiteral("closed");
            }
        }
        change = gst_element_get_state(pipeline, nullptr, nullptr,
                                       std::chrono::nanoseconds(kLookEvery).count());
    }
    if (change == GST_STATE_CHANGE_FAILURE) {
        GstMessage* error = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
        const QString text =
            error != nullptr ? ErrorText(error) : QStringLiteral("The file cannot be previewed");
        if (error != nullptr) {
            gst_message_unref(error);
        }
        return text;
    }
    std::lock_guard lock(padsMutex);
    if (appsink == nullptr) {
        return QStringLiteral("The file has no picture to preview");
    }
    // The first picture prerolled the pipeline; the requests ask for their own.
    prerolledSink = GST_APP_SINK(appsink);
    if (GstSample* first = gst_app_sink_try_pull_preroll(prerolledSink, 0)) {
        gst_sample_unref(first);
    }
    return {};
}

bool PreviewReader::Impl::Superseded(std::uint64_t generationServed) {
    std::lock_guard lock(mutex);
    return quit || generation != generationServed;
}

void PreviewReader::Impl::Serve(const Wanted& request, std::uint64_t generationServed) {
    // The keyframe first: one frame's decoding, so a picture is there at once. The exact frame
    // follows at once, from the keyframe on, while no newer request cuts it short.
    if (!request.exactOnly && SeekAndHand(request, false, generationServed)) {
        return; // the keyframe was the frame itself
    }
    if (!Superseded(generationServed)) {
        SeekAndHand(request, true, generationServed);
    }
}

bool PreviewReader::Impl::SeekAndHand(const Wanted& request, bool exact,
                                      std::uint64_t generationServed) {
    // Exact: the decoder decodes from the keyframe before and hands on only the frame that
    // covers the time asked for.
    const auto flags = GstSeekFlags(
        GST_SEEK_FLAG_FLUSH |
        (exact ? GST_SEEK_FLAG_ACCURATE : GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE));
    if (!gst_element_seek(pipeline, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, request.ns,
                          GST_SEEK_TYPE_SET, GST_CLOCK_TIME_NONE)) {
        return false;
    }
    const auto giveUp = std::chrono::steady_clock::now() + kGiveUpAfter;
    GstAppSink* sink = prerolledSink;
    GstSample* sample = nullptr;
    while (sample == nullptr) {
        if (Superseded(generationServed) || gst_app_sink_is_eos(sink) ||
            std::chrono::steady_clock::now() > giveUp) {
            return false; // the next seek flushes what is still being decoded
        }
        sample = gst_app_sink_try_pull_preroll(sink, std::chrono::nanoseconds(kLookEvery).count());
    }
    // Copied out of the decoder's buffer, so the sample goes back to its pool at once.
    const QImage picture = ImageOfSample(sample).copy();
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    std::int64_t startNs = request.ns;
    std::int64_t endNs = request.ns + 1;
    if (GST_BUFFER_PTS_IS_VALID(buffer) && segment != nullptr) {
        const guint64 stream =
            gst_segment_to_stream_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        if (GST_CLOCK_TIME_IS_VALID(stream)) {
            startNs = std::int64_t(stream);
            endNs = startNs + (GST_BUFFER_DURATION_IS_VALID(buffer)
                                   ? std::int64_t(GST_BUFFER_DURATION(buffer))
                                   : 1);
        }
    }
    gst_sample_unref(sample);
    if (picture.isNull()) {
        return false;
    }
    // A keyframe that covers the time asked for is the frame itself.
    const bool isTheFrame = exact || (startNs <= request.ns && request.ns < endNs);
    TellOwner([&](PreviewReader* reader) {
        emit reader->Ready(request.id, picture, startNs, endNs, isTheFrame);
    });
    return isTheFrame;
}

void PreviewReader::Impl::Work(const QString& path) {
    LowerThisThreadsPriority();
    EnsureInitialised();
    Build(path);
    const QString problem = Preroll();
    if (!problem.isEmpty()) {
        TellOwner([&](PreviewReader* reader) { emit reader->Failed(problem); });
        return;
    }
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] { return quit || wanted.has_value(); });
        if (quit) {
            return;
        }
        const Wanted request = *wanted;
        wanted.reset();
        const std::uint64_t served = generation;
        lock.unlock();
        Serve(request, served);
        lock.lock();
    }
}

void PreviewReader::Impl::TearDown() {
    {
        std::lock_guard lock(mutex);
        quit = true;
        wake.notify_one();
    }
    if (worker.joinable()) {
        worker.join();
    }
    ReleasePipeline(pipeline, bus);
    std::lock_guard lock(padsMutex);
    for (GstPad* pad : offeredPictures) {
        gst_object_unref(pad);
    }
    offeredPictures.clear();
    if (appsink != nullptr) {
        gst_object_unref(appsink);
    }
}

PreviewReader::PreviewReader(const QString& path) : impl_(new Impl) {
    impl_->owner = this;
    impl_->worker = std::thread([impl = impl_, path] { impl->Work(path); });
}

PreviewReader::~PreviewReader() {
    {
        std::lock_guard lock(impl_->ownerMutex);
        impl_->owner = nullptr;
    }
    TearDownLater([impl = impl_] {
        impl->TearDown();
        delete impl;
    });
}

void PreviewReader::Request(std::uint64_t id, std::int64_t ns, bool exactOnly) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->wanted = Impl::Wanted{id, ns, exactOnly};
        ++impl_->generation;
    }
    impl_->wake.notify_one();
}

void PreviewReader::Cancel() {
    std::lock_guard lock(impl_->mutex);
    impl_->wanted.reset();
    ++impl_->generation;
}

} // namespace reelvane::gst
