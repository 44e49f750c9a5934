// What the engine's work looks like from outside: the reads of the file (and whether the file
// ran out under them), the data that reaches the outputs and until when it lasts, and the
// hold on the file's reads that tests use to make a play truly stall. The stall watch
// (platform/StallWatch.h) and the end of a play (EngineWorker.cpp) read it.
#include "platform/gst/EngineImpl.h"
#include "platform/gst/ReadHold.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace reelvane::gst {

namespace {

std::atomic<std::int64_t> readHold{-1};

// Raises `mark` to `value` unless it is already higher.
void RaiseTo(std::atomic<std::int64_t>& mark, std::int64_t value) {
    std::int64_t seen = mark.load();
    while (value > seen && !mark.compare_exchange_weak(seen, value)) {
    }
}

// Until when (running time) the stretch [start, start + duration) of `pad`'s current segment
// lasts on the play's clock; -1 when it cannot be told. Backwards the stretch's start is its
// later running time, so the later of the two ends is taken.
std::int64_t LastsUntil(GstPad* pad, GstClockTime start, GstClockTime duration) {
    if (!GST_CLOCK_TIME_IS_VALID(start)) {
        return -1;
    }
    GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (event == nullptr) {
        return -1;
    }
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(event, &segment);
    std::int64_t until = -1;
    const guint64 stop = GST_CLOCK_TIME_IS_VALID(duration) ? start + duration : start;
    guint64 clippedStart = 0;
    guint64 clippedStop = 0;
    if (segment->format == GST_FORMAT_TIME &&
        gst_segment_clip(segment, GST_FORMAT_TIME, start, stop, &clippedStart, &clippedStop)) {
        for (const guint64 position : {clippedStart, clippedStop}) {
            const guint64 running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, position);
            if (GST_CLOCK_TIME_IS_VALID(running)) {
                until = std::max(until, std::int64_t(running));
            }
        }
    }
    gst_event_unref(event);
    return until;
}

// Buffer and event probe on an output's pad: the streaming thread that feeds it, and the
// worker for flushes.
GstPadProbeReturn OnOutputData(GstPad* pad, GstPadProbeInfo* info, gpointer output) {
    auto* watch = static_cast<OutputWatch*>(output);
    if (GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info)) {
        ++watch->buffers;
        RaiseTo(watch->lastsUntilNs,
                LastsUntil(pad, GST_BUFFER_PTS(buffer), GST_BUFFER_DURATION(buffer)));
        return GST_PAD_PROBE_OK;
    }
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (event == nullptr) {
        return GST_PAD_PROBE_OK;
    }
    if (GST_EVENT_TYPE(event) == GST_EVENT_FLUSH_STOP) {
        watch->lastsUntilNs = -1; // running time starts again after a flushing seek
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_GAP) {
        // A stretch without data: the output waits it out on the clock.
        GstClockTime start = GST_CLOCK_TIME_NONE;
        GstClockTime duration = GST_CLOCK_TIME_NONE;
        gst_event_parse_gap(event, &start, &duration);
        RaiseTo(watch->lastsUntilNs, LastsUntil(pad, start, duration));
    }
    return GST_PAD_PROBE_OK;
}

} // namespace

void HoldFileReadsFrom(std::int64_t offset) {
    readHold = offset;
}

GstPadProbeReturn Engine::Impl::OnSourceRead(GstPad*, GstPadProbeInfo* info, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const bool pulled = (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_PULL) != 0;
    const guint64 offset = pulled ? GST_PAD_PROBE_INFO_OFFSET(info)
                           : buffer != nullptr && GST_BUFFER_OFFSET_IS_VALID(buffer)
                               ? GST_BUFFER_OFFSET(buffer)
                               : guint64(-1);
    if (buffer == nullptr) {
        // A demuxer asks for a stretch of the file while it plays (the probe before the read):
        // held when a test holds reads from here on, otherwise noted until its bytes arrive.
        if (impl->preparing.load()) {
            return GST_PAD_PROBE_PASS;
        }
        if (impl->holdReadsFrom >= 0 && offset != guint64(-1) &&
            std::int64_t(offset) >= impl->holdReadsFrom) {
            return GST_PAD_PROBE_OK; // blocks until the pad flushes
        }
        impl->pendingReadAt.store(std::int64_t(offset));
        return GST_PAD_PROBE_PASS;
    }
    ++impl->fileReads;
    const std::int64_t end = offset != guint64(-1)
                                 ? std::int64_t(offset + gst_buffer_get_size(buffer))
                                 : std::int64_t(-1);
    if (impl->preparing.load()) {
        if (end >= 0) {
            impl->readEnd.store(end);
        }
        return GST_PAD_PROBE_OK;
    }
    impl->pendingReadAt.store(-1);
    // Less than was asked for: the file ends inside what its index said is there.
    if (pulled && gst_buffer_get_size(buffer) < GST_PAD_PROBE_INFO_SIZE(info)) {
        impl->shortRead = true;
    }
    return GST_PAD_PROBE_OK;
}

void Engine::Impl::WatchSource(GstElement* fileSource) {
    holdReadsFrom = readHold.load();
    GstPad* pad = gst_element_get_static_pad(fileSource, "src");
    // On the thread that reads the file: typefind's streaming task, then the demuxer's. Pulled
    // reads are seen twice, before (no data, a blocking probe that lets everything pass but a
    // held read) and after.
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &Impl::OnSourceRead, this, nullptr);
    gst_pad_add_probe(pad, GstPadProbeType(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_PULL),
                      &Impl::OnSourceRead, this, nullptr);
    gst_object_unref(pad);
}

bool Engine::Impl::FileRanOut() const {
    if (shortRead) {
        return true;
    }
    // A stretch asked for and never delivered, inside the file as it was at the open: the
    // file has shrunk under the play.
    const std::int64_t asked = pendingReadAt.load();
    if (asked < 0 || asked >= fileSize.load()) {
        return false; // nothing outstanding, or a look past the end for more (fragments)
    }
    std::error_code error;
    const auto now = std::filesystem::file_size(location, error);
    return error || std::int64_t(now) <= asked;
}

void WatchOutput(GstPad* pad, OutputWatch* watch) {
    // On the streaming thread that feeds the output (buffers, gaps), and on the thread that
    // sends a flushing seek (the worker) for the flush.
    gst_pad_add_probe(pad,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER |
                                      GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                      GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &OnOutputData, watch, nullptr);
}

PlayProgress Engine::Progress() const {
    PlayProgress progress;
    progress.fileReads = impl_->fileReads;
    progress.decoded = impl_->pictureOutput.buffers + impl_->soundOutput.buffers;
    progress.pictures = impl_->pictures;
    const std::int64_t lastsUntil =
        std::max(impl_->pictureOutput.lastsUntilNs.load(), impl_->soundOutput.lastsUntilNs.load());
    if (lastsUntil >= 0) {
        progress.outputLastsUntilNs = lastsUntil;
    }
    const GstClockTime running = gst_element_get_current_running_time(impl_->pipeline);
    if (GST_CLOCK_TIME_IS_VALID(running)) {
        progress.runningNs = std::int64_t(running);
    }
    return progress;
}

} // namespace reelvane::gst
