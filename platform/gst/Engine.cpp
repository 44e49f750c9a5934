#include "platform/gst/Engine.h"

#include "platform/gst/EngineImpl.h"

#include "platform/FileNames.h"
#include "platform/gst/FrameImage.h"
#include "platform/gst/LocalOnly.h"
#include "platform/gst/Teardown.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <stdexcept>
#include <vector>

namespace reelvane::gst {

namespace {

// A new element with a reference of our own (not floating), or nullptr.
GstElement* MadeAndHeld(const char* name) {
    GstElement* element = gst_element_factory_make(name, nullptr);
    return element != nullptr ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr;
}

// Until when a picture stays on screen: its duration, else one frame of its stream's rate;
// -1 when neither is known.
std::int64_t PictureDueNs(GstSample* sample, std::int64_t streamTimeNs) {
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (GST_BUFFER_DURATION_IS_VALID(buffer)) {
        return streamTimeNs + std::int64_t(GST_BUFFER_DURATION(buffer));
    }
    GstVideoInfo video;
    if (gst_video_info_from_caps(&video, gst_sample_get_caps(sample)) &&
        GST_VIDEO_INFO_FPS_N(&video) > 0) {
        return streamTimeNs +
               std::int64_t(gst_util_uint64_scale_int(GST_SECOND, GST_VIDEO_INFO_FPS_D(&video),
                                                      GST_VIDEO_INFO_FPS_N(&video)));
    }
    return -1;
}

} // namespace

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

GstPadProbeReturn Engine::Impl::OnPictureEvent(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    switch (GST_EVENT_TYPE(event)) {
    case GST_EVENT_FLUSH_STOP:
        ++impl->flushEpoch;
        impl->pictureEnded = false;
        impl->pictureDueNs = -1;
        break;
    case GST_EVENT_EOS:
        // The last picture still stands until its time is up.
        impl->pictureEnded = true;
        break;
    case GST_EVENT_GAP: {
        // A stretch of the picture track without pictures: nothing is due before its end.
        GstClockTime start = GST_CLOCK_TIME_NONE;
        GstClockTime duration = GST_CLOCK_TIME_NONE;
        gst_event_parse_gap(event, &start, &duration);
        GstEvent* segmentEvent = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
        if (segmentEvent != nullptr && GST_CLOCK_TIME_IS_VALID(start) &&
            GST_CLOCK_TIME_IS_VALID(duration)) {
            const GstSegment* segment = nullptr;
            gst_event_parse_segment(segmentEvent, &segment);
            const guint64 end =
                gst_segment_to_stream_time(segment, GST_FORMAT_TIME, start + duration);
            impl->pictureDueNs = GST_CLOCK_TIME_IS_VALID(end) ? std::int64_t(end) : -1;
        }
        if (segmentEvent != nullptr) {
            gst_event_unref(segmentEvent);
        }
        break;
    }
    default:
        break;
    }
    return GST_PAD_PROBE_OK;
}

GstBusSyncReply Engine::Impl::OnBusMessage(GstBus*, GstMessage* message, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    const GstMessageType type = GST_MESSAGE_TYPE(message);
    if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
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

void Engine::Impl::Deliver(GstSample* sample) {
    Frame delivered;
    delivered.image = ImageOfSample(sample);
    if (delivered.image.isNull()) {
        return;
    }
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    const GstSegment* segment = gst_sample_get_segment(sample);
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    guint64 streamTime = GST_CLOCK_TIME_NONE;
    if (segment != nullptr && GST_CLOCK_TIME_IS_VALID(pts)) {
        streamTime = gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts);
    }
    delivered.streamTimeNs = std::int64_t(GST_CLOCK_TIME_IS_VALID(streamTime) ? streamTime : pts);
    delivered.flushEpoch = flushEpoch.load();
    pictureDueNs = delivered.streamTimeNs >= 0 ? PictureDueNs(sample, delivered.streamTimeNs) : -1;
    ++pictures;
    bool announce = false;
    {
        std::lock_guard lock(frameMutex);
        frame = std::move(delivered);
        announce = !frameAnnounced;
        frameAnnounced = true;
    }
    if (announce) {
        TellOwner([](Engine* engine) { emit engine->FrameReady(); });
    }
}

void Engine::Impl::Build(const QString& path) {
    pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    if (pipeline == nullptr || source == nullptr || decoder == nullptr) {
        throw std::runtime_error("The media engine is incomplete (filesrc or decodebin missing)");
    }
    // The file system's own bytes: a name that is not UTF-8 still names the file.
    g_object_set(source, "location", PathToBytes(path).constData(), nullptr);
    GuardDecodebin(decoder);
    WatchStreams(decoder);
    gst_bin_add_many(GST_BIN(pipeline), source, decoder, nullptr);
    gst_element_link(source, decoder);
    bus = gst_element_get_bus(pipeline);
    BuildVideoBranch();
}

void Engine::Impl::BuildVideoBranch() {
    videoConvert = MadeAndHeld("videoconvert");
    videoSink = MadeAndHeld("appsink");
    if (videoConvert == nullptr || videoSink == nullptr) {
        throw std::runtime_error(
            "The media engine is incomplete (videoconvert or appsink missing)");
    }
    GstCaps* bgrx = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(videoSink, "caps", bgrx, "enable-last-sample", FALSE, "max-buffers", 2u, nullptr);
    gst_caps_unref(bgrx);
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Impl::OnNewSample;
    callbacks.new_preroll = &Impl::OnNewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, this, nullptr);
    GstPad* sinkPad = gst_element_get_static_pad(videoSink, "sink");
    gst_pad_add_probe(
        sinkPad,
        GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_FLUSH | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        &Impl::OnPictureEvent, this, nullptr);
    gst_object_unref(sinkPad);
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
    if (pipeline != nullptr) {
        gst_element_set_state(pipeline, GST_STATE_NULL);
    }
    if (bus != nullptr) {
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
    }
    for (GstMessage* message : messages) {
        gst_message_unref(message);
    }
    messages.clear();
    if (pipeline != nullptr) {
        gst_object_unref(pipeline);
    }
    for (GstElement* element : {videoConvert, videoSink}) {
        if (element != nullptr) {
            gst_object_unref(element);
        }
    }
}

void Engine::Impl::Preroll(std::chrono::milliseconds timeout) {
    if (gst_element_set_state(pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_SUCCESS) {
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) {
            throw std::runtime_error("The media engine did not get the file ready in time");
        }
        const auto leftNs = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus, GstClockTime(leftNs),
            GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_EOS));
        if (message == nullptr) {
            continue;
        }
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        const bool fromPipeline = GST_MESSAGE_SRC(message) == GST_OBJECT(pipeline);
        if (type == GST_MESSAGE_ERROR) {
            const QString text = ErrorText(message);
            gst_message_unref(message);
            throw std::runtime_error(text.toStdString());
        }
        gst_message_unref(message);
        if (type == GST_MESSAGE_EOS || fromPipeline) {
            return;
        }
    }
}

void Engine::Impl::ReadInfo(MediaInfo& info) {
    gint64 duration = 0;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration)) {
        info.durationNs = duration;
    }
    std::lock_guard lock(elementsMutex);
    if (appsink == nullptr) {
        return;
    }
    GstPad* pad = gst_element_get_static_pad(appsink, "sink");
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstVideoInfo video;
        if (gst_video_info_from_caps(&video, caps)) {
            info.hasVideo = true;
            info.naturalSize = QSize(GST_VIDEO_INFO_WIDTH(&video), GST_VIDEO_INFO_HEIGHT(&video));
            if (GST_VIDEO_INFO_FPS_N(&video) > 0 && GST_VIDEO_INFO_FPS_D(&video) > 0) {
                info.framesPerSecondNum = GST_VIDEO_INFO_FPS_N(&video);
                info.framesPerSecondDen = GST_VIDEO_INFO_FPS_D(&video);
            }
        }
        gst_caps_unref(caps);
    }
    // The container's count of the picture's frames and the picture's own length, asked of
    // the demuxer's stream where it can be found: a decoder on the way answers from the
    // whole file, whose sound may run longer.
    GstPad* demuxed = DemuxerPadFeeding(pad);
    auto streamDuration = [&](GstFormat format, gint64* value) {
        return (demuxed != nullptr && gst_pad_query_duration(demuxed, format, value) &&
                *value > 0) ||
               (gst_pad_peer_query_duration(pad, format, value) && *value > 0);
    };
    gint64 frames = 0;
    if (streamDuration(GST_FORMAT_DEFAULT, &frames)) {
        info.frameCount = frames;
    }
    // A stream named by the program's stream namer may come without a frame rate: the
    // container's frame count over the picture's length gives it.
    gint64 pictureNs = 0;
    if (info.hasVideo && info.framesPerSecondNum == 0 && info.frameCount > 0 &&
        streamDuration(GST_FORMAT_TIME, &pictureNs)) {
        gst_util_double_to_fraction(double(info.frameCount) * 1e9 / double(pictureNs),
                                    &info.framesPerSecondNum, &info.framesPerSecondDen);
    }
    if (demuxed != nullptr) {
        gst_object_unref(demuxed);
    }
    gst_object_unref(pad);
}

Engine::Engine(const QString& path, std::chrono::milliseconds timeout)
    : impl_(std::make_unique<Impl>()) {
    EnsureInitialised();
    impl_->owner = this;
    try {
        impl_->Build(path);
        // A pipeline closed just before may still be stopping: its sinks let go of their
        // devices before this one's take them.
        if (!WaitForTeardowns(timeout)) {
            throw std::runtime_error("The media engine did not get the file ready in time");
        }
        impl_->Preroll(timeout);
        impl_->ReadInfo(info_);
        impl_->CheckStreams(info_);
    } catch (const RefusedStreams&) {
        impl_->TearDown();
        throw;
    } catch (const std::exception& error) {
        const QString reason = impl_->FailureText(QString::fromUtf8(error.what()));
        impl_->TearDown();
        throw std::runtime_error(reason.toStdString());
    } catch (...) {
        impl_->TearDown();
        throw;
    }
    // From now on the worker hears the bus; what preroll left there is of no use.
    gst_bus_set_flushing(impl_->bus, TRUE);
    gst_bus_set_flushing(impl_->bus, FALSE);
    gst_bus_set_sync_handler(impl_->bus, &Impl::OnBusMessage, impl_.get(), nullptr);
    impl_->worker = std::thread([impl = impl_.get()] { impl->Run(); });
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

std::optional<Frame> Engine::TakeFrame() {
    std::lock_guard lock(impl_->frameMutex);
    impl_->frameAnnounced = false;
    std::optional<Frame> taken = std::move(impl_->frame);
    impl_->frame.reset();
    return taken;
}

PlayProgress Engine::Progress() const {
    PlayProgress progress;
    progress.pictures = impl_->pictures;
    progress.soundBuffers = impl_->soundBuffers;
    if (const std::int64_t due = impl_->pictureDueNs; due >= 0) {
        progress.pictureDueNs = due;
    }
    progress.clockNs = QueryPositionNs();
    return progress;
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
