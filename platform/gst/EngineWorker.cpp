#include "platform/gst/EngineImpl.h"

#include <cstdlib>

// The worker thread: carries out requests (seek, then run or hold) in order, the newest
// replacing those not yet started, and turns the bus's end and error messages into signals.
namespace reelvane::gst {

void Engine::Request(std::uint64_t id, std::optional<SeekRequest> seek, bool playing) {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->requestId = id;
        if (seek) {
            impl_->pendingSeek = seek;
        }
        impl_->playing = playing;
    }
    // Woken after the unlock, the worker does not wait on the mutex it is woken for.
    impl_->wake.notify_one();
}

void Engine::Impl::Run() {
    std::unique_lock lock(mutex);
    while (true) {
        wake.wait(lock, [this] {
            return quit || !messages.empty() || requestId != appliedId || prefetchAfterNs >= 0;
        });
        if (quit) {
            return;
        }
        if (prefetchAfterNs >= 0 && requestId == appliedId) {
            // A plain seek's picture is on show: the interval before it may be decoded now,
            // a step sooner than the first step back from it would start that. After a step
            // back at once; after any other plain seek (a slider's, say) once the picture has
            // stood still a moment, so that a drag's seeks do not each decode one more.
            const std::int64_t shownNs = prefetchAfterNs;
            prefetchAfterNs = -1;
            if (prefetchWaitsForStill && wake.wait_for(lock, kStillBeforePrefetch, [this] {
                    return quit || !messages.empty() || requestId != appliedId;
                })) {
                continue;
            }
            lock.unlock();
            PrefetchBefore(shownNs);
            lock.lock();
            continue;
        }
        prefetchAfterNs = -1; // a newer request comes first
        if (!messages.empty()) {
            GstMessage* message = messages.front();
            messages.pop_front();
            lock.unlock();
            Handle(message);
            gst_message_unref(message);
            lock.lock();
            continue;
        }
        const std::uint64_t id = requestId;
        const std::optional<SeekRequest> seek = std::move(pendingSeek);
        pendingSeek.reset();
        const bool run = playing;
        appliedId = id;
        lock.unlock();
        Apply(seek, run, id);
        lock.lock();
    }
}

void Engine::Impl::Apply(const std::optional<SeekRequest>& seek, bool run, std::uint64_t id) {
    // Hold still before seeking, so a seek never lets frames run on. A pipeline already
    // headed for paused is left alone: asking again walks every element for nothing.
    GST_OBJECT_LOCK(pipeline);
    const GstState target = GST_STATE_TARGET(pipeline);
    GST_OBJECT_UNLOCK(pipeline);
    if (!run && target != GST_STATE_PAUSED) {
        gst_element_set_state(pipeline, GST_STATE_PAUSED);
    }
    bool shownKept = false;
    if (seek) {
        playSeqnum = GST_SEQNUM_INVALID;
        playId = 0;
        shownKept = KeepsFrames(*seek) && ShowKept(seek->segment.startNs);
        if (!shownKept) {
            Seek(*seek); // flushes a prefetch under way
        }
        lastPlainSeekNs = KeepsFrames(*seek) ? seek->segment.startNs : -1;
    }
    if (!seek || run) {
        // A step onto a kept frame leaves a prefetch be; every other request ends it.
        CancelPrefetch();
    }
    if (run) {
        ShowPipelineFrames();
        gst_element_set_state(pipeline, GST_STATE_PLAYING);
    }
    TellOwner([&](Engine* engine) { emit engine->RequestApplied(id, flushEpoch.load()); });
    // After the request is answered: the prefetch's flush must not make the kept frame just
    // handed over look older than the request.
    if (shownKept && !run) {
        PrefetchBefore(seek->segment.startNs);
    }
}

void Engine::Impl::Seek(const SeekRequest& seek) {
    const Segment& segment = seek.segment;
    // A plain seek goes to the keyframe before its target and keeps the frames on the way
    // (see EngineCache.cpp), which shows the same frame as an exact seek and costs the same.
    const bool keep = KeepsFrames(seek);
    prefetchedBeforeNs = -1;
    if (keep) {
        // A step back (a frame before the previous plain seek's target) has the interval
        // before it decoded ahead as soon as its picture is shown; any other plain seek once
        // its picture has stood still a moment (Run).
        const std::int64_t halfFrameNs = std::int64_t(gst_util_uint64_scale_int(
            GST_SECOND / 2, info.framesPerSecondDen, info.framesPerSecondNum));
        const bool stepBack = lastPlainSeekNs >= 0 && std::llabs(lastPlainSeekNs - 2 * halfFrameNs -
                                                                 segment.startNs) < halfFrameNs;
        prefetchWaitsForStill = !stepBack;
        StartKeeping(segment.startNs, true);
    } else {
        StopKeeping();
    }
    const GstSeekFlags flags =
        keep
            ? GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT | GST_SEEK_FLAG_SNAP_BEFORE)
            : GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
    // A plain seek decodes up to its target and no further: nothing is decoded ahead that a
    // later seek (a step, a prefetch) would have to wait to flush. A target before the first
    // picture the decoder gives whole decodes on to that picture, which stands there.
    const std::int64_t stopNs =
        keep && segment.stopNs < 0
            ? std::max(segment.startNs, firstPictureNs.load()) +
                  std::int64_t(gst_util_uint64_scale_int(GST_SECOND / 2, info.framesPerSecondDen,
                                                         info.framesPerSecondNum))
            : segment.stopNs;
    GstEvent* event = gst_event_new_seek(segment.rate, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET,
                                         segment.startNs, GST_SEEK_TYPE_SET, stopNs);
    if (seek.isPlay) {
        playSeqnum = gst_event_get_seqnum(event);
        playId = seek.playId;
    }
    gst_element_send_event(pipeline, event);
}

void Engine::Impl::Handle(GstMessage* message) {
    // A file that ran out under the play ends it early, with an end or an error of the
    // demuxer's: either way the play failed, and this is why.
    const QString cutShort =
        QStringLiteral("The file ended before its last frame: it is cut short, or it shrank "
                       "while it played.");
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        // An end from a play that a later seek replaced carries that play's seqnum.
        if (playId != 0 && gst_message_get_seqnum(message) == playSeqnum) {
            const std::uint64_t ended = playId;
            playId = 0;
            gst_element_set_state(pipeline, GST_STATE_PAUSED);
            if (FileRanOut()) {
                TellOwner([&](Engine* engine) { emit engine->Failed(ended, cutShort); });
            } else {
                TellOwner([&](Engine* engine) { emit engine->Completed(ended); });
            }
        }
        return;
    }
    const std::uint64_t failed = playId;
    playId = 0;
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    QString text = ErrorText(message);
    if (FileRanOut()) {
        text = cutShort + QStringLiteral(" The media engine says: ") + text;
    }
    TellOwner([&](Engine* engine) { emit engine->Failed(failed, text); });
}

} // namespace reelvane::gst
