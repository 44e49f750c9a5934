/*
 * Builds two GStreamer pipelines around decodebin: one that converts frames to BGRx and hands them
 * as images to a callback, and one that only decodes, to measure its CPU time. decodebin has no
 * output pads until it knows the streams, so in both the link behind it is made by a signal
 * handler while the pipeline starts. Frames reach the callback on a streaming thread, first when
 * the paused pipeline prerolls and then as it plays. Errors after a state change has begun show up
 * on the bus, where they count as an end.
 */
#include "bench/device/BarePipeline.h"

#include "platform/gst/FrameImage.h"
#include "platform/gst/LocalOnly.h"

#include <atomic>
#include <ctime>
#include <gst/app/gstappsink.h>

namespace reelvane::gst {

namespace {

// decodebin's deep-element-added, on the streaming thread whose stream made it plug the element.
void SetDecoderThreads(GstBin*, GstBin*, GstElement* element, gpointer threads) {
    // decodebin also plugs parsers, demuxers and other elements without this property, and setting
    // a missing one makes GLib warn. The thread count travels in the pointer's own value, so there
    // is nothing to free.
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "max-threads") != nullptr) {
        g_object_set(element, "max-threads", GPOINTER_TO_INT(threads), nullptr);
    }
}

} // namespace

struct BarePipeline::Impl {
    GstElement* pipeline = nullptr;
    GstElement* convert = nullptr;
    GstElement* sink = nullptr;
    FrameHandler onFrame;

    static void OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
        auto* impl = static_cast<Impl*>(self);
        GstPad* convertPad = gst_element_get_static_pad(impl->convert, "sink");
        // Only one stream can feed the converter. A pad whose caps do not fit, such as audio,
        // fails to link and leaves the converter free for the next; once video is linked, later
        // pads are passed over.
        if (!gst_pad_is_linked(convertPad)) {
            gst_pad_link(pad, convertPad);
        }
        gst_object_unref(convertPad);
    }

    // The frame that prerolls the paused pipeline comes here, also after a seek while paused.
    // appsink delivers the same frame again as a sample once it plays, so the handler can see it
    // twice.
    static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self) {
        static_cast<Impl*>(self)->Hand(gst_app_sink_pull_preroll(sink));
        return GST_FLOW_OK;
    }
    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self) {
        static_cast<Impl*>(self)->Hand(gst_app_sink_pull_sample(sink));
        return GST_FLOW_OK;
    }

    // Takes over the sample's reference. A pull gives null when the sink is flushing, stopped or
    // at its end, and then no frame is handed on.
    void Hand(GstSample* sample) {
        if (sample != nullptr) {
            const QImage image = ImageOfSample(sample);
            const GstClockTime pts = GST_BUFFER_PTS(gst_sample_get_buffer(sample));
            const GstSegment* segment = gst_sample_get_segment(sample);
            // Stream time is the position in the file, whatever segment a seek has set up. A
            // buffer without a timestamp passes GST_CLOCK_TIME_NONE on, which the handler gets as
            // -1.
            const guint64 time = segment != nullptr && GST_CLOCK_TIME_IS_VALID(pts)
                                     ? gst_segment_to_stream_time(segment, GST_FORMAT_TIME, pts)
                                     : pts;
            gst_sample_unref(sample);
            if (!image.isNull()) {
                onFrame(image, std::int64_t(time));
            }
        }
    }
};

BarePipeline::BarePipeline(const QString& path, FrameHandler onFrame, int decoderThreads)
    : impl_(std::make_unique<Impl>()) {
    EnsureInitialised();
    impl_->onFrame = std::move(onFrame);
    impl_->pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    impl_->convert = gst_element_factory_make("videoconvert", nullptr);
    impl_->sink = gst_element_factory_make("appsink", nullptr);
    GstCaps* bgrx = gst_caps_from_string("video/x-raw,format=BGRx");
    // Fixing the sink's format makes videoconvert turn whatever the decoder puts out into BGRx.
    g_object_set(impl_->sink, "caps", bgrx, nullptr);
    gst_caps_unref(bgrx);
    // On the streaming thread that feeds the appsink.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = &Impl::OnNewPreroll;
    callbacks.new_sample = &Impl::OnNewSample;
    // appsink copies the struct, so a local one will do, but it keeps the bare Impl pointer, which
    // must stay valid while the pipeline streams.
    gst_app_sink_set_callbacks(GST_APP_SINK(impl_->sink), &callbacks, impl_.get(), nullptr);
    g_object_set(source, "location", path.toUtf8().constData(), nullptr);
    // On the streaming thread that completes decodebin's streams.
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&Impl::OnPadAdded), impl_.get());
    // A negative count leaves the decoder's own default. The handler is connected before any state
    // change, so it sees each element as it is plugged.
    if (decoderThreads >= 0) {
        // On the streaming thread whose stream made decodebin plug the element.
        g_signal_connect(decoder, "deep-element-added", G_CALLBACK(&SetDecoderThreads),
                         GINT_TO_POINTER(decoderThreads));
    }
    // The pipeline takes ownership of the elements, so releasing it releases them too. They must
    // share a bin before they can be linked.
    gst_bin_add_many(GST_BIN(impl_->pipeline), source, decoder, impl_->convert, impl_->sink,
                     nullptr);
    gst_element_link(source, decoder);
    gst_element_link(impl_->convert, impl_->sink);
}

BarePipeline::~BarePipeline() {
    // Going to NULL stops the streaming threads, so no callback can still use the Impl when it is
    // freed after this body.
    gst_element_set_state(impl_->pipeline, GST_STATE_NULL);
    gst_object_unref(impl_->pipeline);
}

// Prerolling goes on after the return: true means only that the change did not fail at once.
bool BarePipeline::Start() {
    return gst_element_set_state(impl_->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool BarePipeline::Seek(std::int64_t ns) {
    // The flush drops frames already under way and the accurate flag asks for the exact position,
    // not the nearest keyframe. A stop of -1 plays to the end of the file.
    return gst_element_seek(impl_->pipeline, 1.0, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_SET, -1);
}

bool BarePipeline::Play() {
    return gst_element_set_state(impl_->pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
}

bool BarePipeline::Ended() {
    GstBus* bus = gst_element_get_bus(impl_->pipeline);
    // Popping removes the message, and any of other kinds before it, so one end is reported by a
    // single call; a caller that needs it later must keep the answer.
    GstMessage* message =
        gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    gst_object_unref(bus);
    if (message == nullptr) {
        return false;
    }
    gst_message_unref(message);
    return true;
}

double SingleThreadDecodeCpuMsPerFrame(const QString& path) {
    EnsureInitialised();
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    GstElement* sink = gst_element_factory_make("fakesink", nullptr);
    g_object_set(source, "location", path.toUtf8().constData(), nullptr);
    GstCaps* raw = gst_caps_from_string("video/x-raw");
    // Makes decodebin stop at raw video in whatever format the decoder gives, so no conversion is
    // measured.
    g_object_set(decoder, "caps", raw, nullptr);
    gst_caps_unref(raw);
    // Frames are not held back for their display time, so the file runs as fast as it decodes.
    g_object_set(sink, "sync", FALSE, nullptr);
    g_signal_connect(decoder, "deep-element-added", G_CALLBACK(&SetDecoderThreads),
                     GINT_TO_POINTER(1));
    g_signal_connect(decoder, "pad-added", G_CALLBACK(+[](GstElement*, GstPad* pad, gpointer into) {
                         GstPad* sinkPad = gst_element_get_static_pad(GST_ELEMENT(into), "sink");
                         if (!gst_pad_is_linked(sinkPad)) {
                             gst_pad_link(pad, sinkPad);
                         }
                         gst_object_unref(sinkPad);
                     }),
                     sink);
    gst_bin_add_many(GST_BIN(pipeline), source, decoder, sink, nullptr);
    gst_element_link(source, decoder);
    // Counted on the streaming thread and read here, hence atomic. The probe keeps its address, so
    // the pipeline must be stopped before this goes out of scope.
    std::atomic<int> frames{0};
    GstPad* counted = gst_element_get_static_pad(sink, "sink");
    gst_pad_add_probe(
        counted, GST_PAD_PROBE_TYPE_BUFFER,
        +[](GstPad*, GstPadProbeInfo*, gpointer count) {
            ++*static_cast<std::atomic<int>*>(count);
            return GST_PAD_PROBE_OK;
        },
        &frames, nullptr);
    gst_object_unref(counted);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    // Waits until preroll is done or has failed, so start-up cost and the frames already counted
    // stay outside the measured span.
    gst_element_get_state(pipeline, nullptr, nullptr, GST_CLOCK_TIME_NONE);
    const int prerolled = frames.load();
    timespec start{};
    // This clock adds up the CPU time of all the process's threads, so other work running in the
    // process would be counted too.
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &start);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(
        bus, GST_CLOCK_TIME_NONE, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    timespec stop{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &stop);
    gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    // The nanosecond part may be negative: from 1.9 s to 3.1 s gives 2000 - 800 = 1200 ms.
    const double ms =
        double(stop.tv_sec - start.tv_sec) * 1e3 + double(stop.tv_nsec - start.tv_nsec) / 1e6;
    // With 250 frames counted and 1 prerolled, 498 ms is shared among 249, giving 2 ms each. With
    // no frame played the result is 0, not a division by zero.
    const int played = frames.load() - prerolled;
    return played > 0 ? ms / played : 0;
}

} // namespace reelvane::gst
