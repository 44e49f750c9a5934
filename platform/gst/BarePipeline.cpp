/*
 * Decodes a file's picture in a paused GStreamer pipeline and blocks the caller until a picture
 * arrives or the timeout ends. The constructor links everything but the decoder's output, which a
 * callback links once the decoder has found the streams. WaitFirstFrame must pause the pipeline
 * before SeekAndWait moves within it; both end in the same timed pull from the sink.
 */
#include "platform/gst/BarePipeline.h"

#include "platform/gst/LocalOnly.h"

#include <gst/app/gstappsink.h>

namespace reelvane::gst {

struct BarePipeline::Impl {
    GstElement* pipeline = nullptr;
    GstElement* convert = nullptr;
    GstElement* sink = nullptr;

    static void OnPadAdded(GstElement*, GstPad* pad, gpointer self) {
        auto* impl = static_cast<Impl*>(self);
        GstPad* convertPad = gst_element_get_static_pad(impl->convert, "sink");
        // A sound pad fails to link to the video converter, which stays free for a picture pad;
        // once that is linked, later pads are passed over.
        if (!gst_pad_is_linked(convertPad)) {
            gst_pad_link(pad, convertPad);
        }
        gst_object_unref(convertPad);
    }

    bool PullPreroll(std::chrono::milliseconds timeout) {
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
        GstSample* sample = gst_app_sink_try_pull_preroll(GST_APP_SINK(sink), GstClockTime(ns));
        if (sample == nullptr) {
            return false;
        }
        gst_sample_unref(sample);
        return true;
    }
};

BarePipeline::BarePipeline(const QString& path) : impl_(std::make_unique<Impl>()) {
    EnsureInitialised();
    impl_->pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("filesrc", nullptr);
    GstElement* decoder = gst_element_factory_make("decodebin", nullptr);
    impl_->convert = gst_element_factory_make("videoconvert", nullptr);
    impl_->sink = gst_element_factory_make("appsink", nullptr);
    GstCaps* bgrx = gst_caps_from_string("video/x-raw,format=BGRx");
    g_object_set(impl_->sink, "caps", bgrx, nullptr);
    gst_caps_unref(bgrx);
    g_object_set(source, "location", path.toUtf8().constData(), nullptr);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&Impl::OnPadAdded), impl_.get());
    // The bin takes ownership of the elements, so the pointers kept in Impl need no unref.
    gst_bin_add_many(GST_BIN(impl_->pipeline), source, decoder, impl_->convert, impl_->sink,
                     nullptr);
    gst_element_link(source, decoder);
    gst_element_link(impl_->convert, impl_->sink);
}

BarePipeline::~BarePipeline() {
    // Stopping first ends the streaming threads, which may still call OnPadAdded with impl_;
    // GStreamer also requires the NULL state before the last unref.
    gst_element_set_state(impl_->pipeline, GST_STATE_NULL);
    gst_object_unref(impl_->pipeline);
}

bool BarePipeline::WaitFirstFrame(std::chrono::milliseconds timeout) {
    gst_element_set_state(impl_->pipeline, GST_STATE_PAUSED);
    return impl_->PullPreroll(timeout);
}

bool BarePipeline::SeekAndWait(std::int64_t ns, std::chrono::milliseconds timeout) {
    // The stop of -1 leaves the end open.
    if (!gst_element_seek(impl_->pipeline, 1.0, GST_FORMAT_TIME,
                          GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                          GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_SET, -1)) {
        return false;
    }
    return impl_->PullPreroll(timeout);
}

} // namespace reelvane::gst
