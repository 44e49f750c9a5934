#include "platform/gst/EngineImpl.h"

#include <limits>

// The engine's decoded-frame cache: a plain seek is carried out to the keyframe before its
// target, the frames from there to the target are kept, and only the target's is converted
// and shown. A later seek onto a kept frame is shown from the cache without the decoder, so
// stepping back through a keyframe interval decodes it once.
namespace reelvane::gst {

namespace {

// The stream time a decoded picture starts and ends at, through the segment it arrived in.
bool FrameTimes(const GstSegment& segment, GstCaps* caps, GstBuffer* buffer, std::int64_t& startNs,
                std::int64_t& endNs) {
    const GstClockTime pts = GST_BUFFER_PTS(buffer);
    GstClockTime duration = GST_BUFFER_DURATION(buffer);
    gint num = 0;
    gint den = 0;
    if (!GST_CLOCK_TIME_IS_VALID(duration) && caps != nullptr &&
        gst_structure_get_fraction(gst_caps_get_structure(caps, 0), "framerate", &num, &den) &&
        num > 0 && den > 0) {
        // Without a duration of its own the picture lasts one frame of the stream's rate.
        duration = gst_util_uint64_scale_int(GST_SECOND, den, num);
    }
    if (segment.format != GST_FORMAT_TIME || !GST_CLOCK_TIME_IS_VALID(pts) ||
        !GST_CLOCK_TIME_IS_VALID(duration) || duration == 0) {
        return false;
    }
    const guint64 start = gst_segment_to_stream_time(&segment, GST_FORMAT_TIME, pts);
    if (!GST_CLOCK_TIME_IS_VALID(start)) {
        return false;
    }
    startNs = std::int64_t(start);
    endNs = std::int64_t(start + duration);
    return true;
}

} // namespace

GstPadProbeReturn Engine::Impl::OnDecodedFrame(GstPad* pad, GstPadProbeInfo* info, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    const GstPadProbeReturn verdict = impl->Keep(pad, buffer);
    if (verdict == GST_PAD_PROBE_OK && buffer != nullptr) {
        impl->ConvertAhead(pad, buffer);
    }
    return verdict;
}

GstPadProbeReturn Engine::Impl::Keep(GstPad* pad, GstBuffer* buffer) {
    std::int64_t targetNs = 0;
    {
        std::lock_guard lock(cacheMutex);
        if (dropping) {
            return GST_PAD_PROBE_DROP; // the rest of a cancelled prefetch
        }
        if (!keeping || buffer == nullptr) {
            return GST_PAD_PROBE_OK;
        }
        targetNs = keepTargetNs;
    }
    GstEvent* segmentEvent = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    if (segmentEvent == nullptr) {
        return GST_PAD_PROBE_OK;
    }
    const GstSegment* segment = nullptr;
    gst_event_parse_segment(segmentEvent, &segment);
    GstCaps* caps = gst_pad_get_current_caps(pad);
    std::int64_t startNs = 0;
    std::int64_t endNs = 0;
    std::shared_ptr<GstSample> sample;
    if (FrameTimes(*segment, caps, buffer, startNs, endNs)) {
        sample.reset(gst_sample_new(buffer, caps, segment, nullptr), &gst_sample_unref);
    }
    if (caps != nullptr) {
        gst_caps_unref(caps);
    }
    gst_event_unref(segmentEvent);
    if (!sample) {
        return GST_PAD_PROBE_OK; // a picture without a time is shown as the decoder gives it
    }
    const bool shown = endNs > targetNs;
    bool prefetched = false;
    {
        std::lock_guard lock(cacheMutex);
        cache.Add(startNs, endNs, gst_buffer_get_size(buffer), std::move(sample));
        if (shown && startNs <= targetNs && prefetchOnShow) {
            keptTargetNs = startNs;
        }
        if (prefetchingUpToNs >= 0) {
            prefetched = true;
            if (endNs + (endNs - startNs) / 2 >= prefetchingUpToNs) {
                prefetchingUpToNs = -1; // its last frame
            }
        }
    }
    if (prefetched) {
        // A step may be waiting for this frame (AwaitPrefetch).
        { std::lock_guard lock(mutex); }
        wake.notify_one();
    }
    // Pictures that end before the target are kept, not shown: exactly those an exact seek
    // would have had the decoder drop.
    return shown ? GST_PAD_PROBE_OK : GST_PAD_PROBE_DROP;
}

bool Engine::Impl::KeepsFrames(const SeekRequest& seek) const {
    return !seek.isPlay && seek.segment.rate > 0 && info.hasVideo && info.framesPerSecondNum > 0;
}

void Engine::Impl::StartKeeping(std::int64_t targetNs, bool prefetchAfter) {
    std::lock_guard lock(cacheMutex);
    keeping = true;
    dropping = false;
    keepTargetNs = targetNs;
    prefetchingUpToNs = -1;
    prefetchOnShow = prefetchAfter;
    keptTargetNs = -1;
    cache.BeginRun();
}

void Engine::Impl::StopKeeping() {
    std::lock_guard lock(cacheMutex);
    keeping = false;
    dropping = false;
}

void Engine::Impl::PrefetchBefore(std::int64_t shownNs) {
    if (!info.hasVideo || info.framesPerSecondNum <= 0) {
        return;
    }
    const auto frameNs = std::int64_t(
        gst_util_uint64_scale_int(GST_SECOND, info.framesPerSecondDen, info.framesPerSecondNum));
    std::optional<std::int64_t> from;
    std::int64_t intervalNs = 0;
    {
        std::lock_guard lock(cacheMutex);
        from = cache.KeptFrom(shownNs);
        intervalNs = cache.LongestRunNs();
    }
    // The stretch reaches further back only once the whole interval before is kept (its last
    // frame, which joins the two, comes last): until then a prefetch is under way, and once
    // it is there the next prefetch waits until the walk is in that interval.
    if (!from || *from < frameNs || shownNs - *from >= intervalNs || *from == prefetchedBeforeNs) {
        return;
    }
    prefetchedBeforeNs = *from;
    {
        std::lock_guard lock(cacheMutex);
        keeping = true;
        dropping = false;
        keepTargetNs = std::numeric_limits<std::int64_t>::max(); // none shown
        prefetchingUpToNs = *from;
        cache.BeginRun();
    }
    // From the keyframe before the stretch's previous frame up to that frame.
    gst_element_send_event(
        pipeline,
        gst_event_new_seek(
            1.0, GST_FORMAT_TIME,
            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE),
            GST_SEEK_TYPE_SET, *from - frameNs, GST_SEEK_TYPE_SET, *from - frameNs / 2));
}

void Engine::Impl::CancelPrefetch() {
    // A prefetch cut short joins nothing: the next step from kept frames starts it again.
    prefetchedBeforeNs = -1;
    std::lock_guard lock(cacheMutex);
    prefetchingUpToNs = -1;
    if (keeping && keepTargetNs == std::numeric_limits<std::int64_t>::max()) {
        keeping = false;
        dropping = true;
    }
}

bool Engine::Impl::AwaitPrefetch(std::int64_t ns, std::uint64_t id) {
    {
        std::lock_guard lock(cacheMutex);
        // Only a frame of the interval the prefetch decodes: one before it would be waited
        // for in vain.
        if (prefetchingUpToNs < 0 || ns >= prefetchingUpToNs ||
            ns < prefetchingUpToNs - cache.LongestRunNs()) {
            return false;
        }
    }
    std::unique_lock lock(mutex);
    wake.wait_for(lock, kLongestPrefetchWait, [&] {
        if (quit || requestId != id) {
            return true;
        }
        std::lock_guard cacheLock(cacheMutex);
        return prefetchingUpToNs < 0 || cache.Find(ns).has_value();
    });
    lock.unlock();
    std::lock_guard cacheLock(cacheMutex);
    return cache.Find(ns).has_value();
}

bool Engine::Impl::ShowKept(std::int64_t ns) {
    std::optional<FrameCache<std::shared_ptr<GstSample>>::Found> kept;
    {
        std::lock_guard lock(cacheMutex);
        kept = cache.Find(ns);
    }
    if (!kept) {
        return false;
    }
    QSize size;
    {
        std::lock_guard lock(sizeMutex);
        size = shownSize;
    }
    Frame shown;
    shown.image = converter.Convert(kept->picture.get(), size);
    if (shown.image.isNull()) {
        return false;
    }
    if (!size.isEmpty()) {
        shown.natural = NaturalImageOf(kept->picture);
    }
    shown.streamTimeNs = kept->startNs;
    shown.flushEpoch = flushEpoch.load();
    {
        // Whatever the pipeline still delivers belongs to an earlier request.
        std::lock_guard lock(frameMutex);
        showingKept = true;
    }
    Hand(std::move(shown), false);
    return true;
}

void Engine::Impl::ShowPipelineFrames() {
    std::lock_guard lock(frameMutex);
    showingKept = false;
}

} // namespace reelvane::gst
