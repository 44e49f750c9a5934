// The engine as its user sees it (made, asked and destroyed on one thread, the GUI thread),
// the hand-off of decoded frames from the appsink, the bus's sync handler, and the teardown.
#include "platform/gst/Engine.h"

#include "platform/gst/EngineImpl.h"

#include "platform/gst/FrameImage.h"
#include "platform/gst/Teardown.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>

namespace reelvane::gst {

std::function<QImage()> NaturalImageOf(std::shared_ptr<GstSample> decoded) {
    return [decoded = std::move(decoded)] {
        BgrxConverter converter(BgrxConverter::QuickThreads());
        return converter.Convert(decoded.get());
    };
}

GstFlowReturn Engine::Impl::OnNewSample(GstAppSink* sink, gpointer self) {
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
        static_cast<Impl*>(self)->Deliver(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

GstFlowReturn Engine::Impl::OnNewPreroll(GstAppSink* sink, gpointer self) {
    if (GstSample* sample = gst_app_sink_pull_preroll(sink)) {
        static_cast<Impl*>(self)->Deliver(sample);
        gst_sample_unref(sample);
    }
    return GST_FLOW_OK;
}

GstPadProbeReturn Engine::Impl::OnPictureEvent(GstPad*, GstPadProbeInfo* info, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_STOP:
        ++impl->flushEpoch;
        impl->pictureEnded = false;
        // What follows the flush is the newest seek's: a kept frame on show gives way to it.
        impl->ShowPipelineFrames();
        break;
    case GST_EVENT_EOS:
        // The last picture still stands until its time is up.
        impl->pictureEnded = true;
        break;
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

GstBusSyncReply Engine::Impl::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    // While the file is prepared the worker waits for the pipeline's preroll as well.
    const bool prerolled = type == GST_MESSAGE_ASYNC_DONE && impl->preparing.load() &&
                           GST_MESSAGE_SRC(message) == GST_OBJECT(impl->pipeline);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR || prerolled) {
        std::lock_guard lock(impl->mutex);
        impl->messages.push_back(message);
        impl->wake.notify_one();
        return GST_BUS_DROP; // the worker unrefs it
    }
    if (type == GST_MESSAGE_WARNING) {
        const QString text = WarningText(message);
        std::lock_guard lock(impl->streamsMutex);
        impl->lastWarning = text;
    }
    gst_message_unref(message);
    return GST_BUS_DROP;
}

QSize Engine::Impl::ShownSize() {
    std::lock_guard lock(sizeMutex);
    return shownSize;
}

void Engine::Impl::ConvertAhead(GstPad* pad, GstBuffer* buffer) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (caps == nullptr) {
        return;
    }
    GstSample* sample = gst_sample_new(buffer, caps, nullptr, nullptr);
    gst_caps_unref(caps);
    converted.size = ShownSize();
    converted.image = pictureConverter.Convert(sample, converted.size);
    converted.buffer = buffer;
    gst_sample_unref(sample);
}

void Engine::Impl::Deliver(GstSample* sample) {
    const QSize size = ShownSize();
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    Frame delivered;
    // Converted as it arrived, unless the size shown has changed since.
    delivered.image = converted.buffer == buffer && converted.size == size
                          ? converted.image
                          : pictureConverter.Convert(sample, size);
    if (delivered.image.isNull()) {
        return;
    }
    const GstSegment* segment = gst_sample_get_segment(sample);
    if (!size.isEmpty()) {
        // The decoded picture stays at hand for its natural size (Save BMP), converted only
        // when it is asked for. A sample of our own: appsink reuses its sample object.
        delivered.natural = NaturalImageOf(std::shared_ptr<GstSample>(
            gst_sample_new(buffer, gst_sample_get_caps(sample), segment, nullptr),
            &gst_sample_unref));
    }
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    guint64 streamTime = GST_CLOCK_TIME_NONE;
    if (segment != nullptr && GST_CLOCK_TIME_IS_VALID(pts)) {
        streamTime = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
    }
    delivered.streamTimeNs = std::int64_t(GST_CLOCK_TIME_IS_VALID(streamTime) ? streamTime : pts);
    delivered.flushEpoch = flushEpoch.load();
    if (pictures.fetch_add(1) == 0 && delivered.streamTimeNs >= 0) {
        firstPictureNs = delivered.streamTimeNs;
    }
    Hand(std::move(delivered), true);
    std::int64_t seekShownNs = -1;
    {
        std::lock_guard lock(cacheMutex);
        std::swap(seekShownNs, keptTargetNs);
        if (!keeping) {
            seekShownNs = -1;
        }
    }
    if (seekShownNs >= 0) {
        // Handed over first: the prefetch's flush must find the picture on its way to the
        // window already.
        std::lock_guard lock(mutex);
        prefetchAfterNs = seekShownNs;
        wake.notify_one();
    }
}

void Engine::Impl::Hand(Frame handed, bool fromPipeline) {
    bool announce = false;
    {
        std::lock_guard lock(frameMutex);
        if (fromPipeline && showingKept) {
            return;
        }
        frame = std::move(handed);
        announce = !frameAnnounced;
        frameAnnounced = true;
    }
    if (announce) {
        TellOwner([](Engine* engine) { emit engine->FrameReady(); });
    }
}

void ReleasePipeline(GstElement* pipeline, GstBus* bus) {
    if (pipeline != nullptr) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }
    if (bus != nullptr) {
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    if (pipeline != nullptr) {
        gst_object_unref(pipeline);
    }
}

void Engine::Impl::TearDown() {
    {
        std::lock_guard lock(mutex);
        quit = true;
        wake.notify_one();
    }
    if (worker.joinable()) {
        worker.join();
    }
    // The bus handler is taken off once the pipeline is stopped; what it handed the worker is
    // released after.
    ReleasePipeline(pipeline, bus);
    for (GstMessage* message : messages) {
        gst_message_unref(message);
    }
    messages.clear();
    if (cover != nullptr) {
        gst_sample_unref(cover);
        cover = nullptr;
    }
    // Pictures and sound decodebin offered before a close cut it short of no-more-pads: the
    // streaming threads are stopped, nothing takes them any more.
    {
        std::lock_guard lock(elementsMutex);
        for (std::vector<GstPad*>* offered : {&offeredPictures, &offeredSounds}) {
            for (GstPad* pad : *offered) {
                gst_object_unref(pad);
            }
            offered->clear();
        }
    }
    for (GstElement* element : {upright, videoSink}) {
        if (element != nullptr) {
            gst_object_unref(element);
        }
    }
    std::lock_guard lock(soundMutex);
    for (GstElement* volume : soundVolumes) {
        gst_object_unref(volume);
    }
    soundVolumes.clear();
}

Engine::Engine(const QString& path) : impl_(std::make_unique<Impl>()) {
    impl_->owner = this;
    // Taken here, before this engine's own teardown can be handed over.
    impl_->teardownMark = TeardownMark();
    impl_->worker = std::thread([impl = impl_.get(), path] { impl->Work(path); });
}

Engine::~Engine() {
    // Closed at once for the caller: no signal leaves after this, and the pipeline stops on
    // the teardown thread.
    {
        std::lock_guard lock(impl_->ownerMutex);
        impl_->owner = nullptr;
    }
    TearDownLater([impl = impl_.release()] {
        impl->TearDown();
        delete impl;
    });
}

void Engine::SetPictureSize(QSize size) {
    const QSize natural = impl_->info.naturalSize;
    const QSize shown = !size.isEmpty() && !natural.isEmpty() &&
                                (size.width() < natural.width() || size.height() < natural.height())
                            ? size.boundedTo(natural)
                            : QSize();
    std::lock_guard lock(impl_->sizeMutex);
    impl_->shownSize = shown;
}

const MediaInfo& Engine::Info() const {
    return impl_->info;
}

std::optional<double> Engine::PrepareProgress() const {
    const std::int64_t size = impl_->fileSize.load();
    if (size <= 0) {
        return std::nullopt;
    }
    return std::clamp(double(impl_->readEnd.load()) / double(size), 0.0, 1.0);
}

std::optional<Frame> Engine::TakeFrame() {
    std::lock_guard lock(impl_->frameMutex);
    impl_->frameAnnounced = false;
    std::optional<Frame> taken = std::move(impl_->frame);
    impl_->frame.reset();
    return taken;
}

QString Engine::LastWarning() const {
    std::lock_guard lock(impl_->streamsMutex);
    return impl_->lastWarning;
}

std::optional<std::int64_t> Engine::QueryPositionNs() const {
    gint64 position = 0;
    if (gst_element_query_position(impl_->pipeline, GST_FORMAT_TIME, &position)) {
        return position;
    }
    return std::nullopt;
}

} // namespace reelvane::gst
