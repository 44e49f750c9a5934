// Opening a file, on the worker thread: the pipeline is built (filesrc ! decodebin set up as
// FileDecoding.h sets it up, the video branch made and held aside until a picture stream
// appears), prerolled, and read for what the file holds; its streams are checked, the engine
// is told, and the worker goes on to carry out requests (EngineWorker.cpp).
#include "platform/gst/EngineImpl.h"

#include "platform/FileNames.h"

#include "platform/gst/DecoderThreads.h"
#include "platform/gst/FileDecoding.h"
#include "platform/gst/LocalOnly.h"
#include "platform/gst/StreamNames.h"
#include "platform/gst/Teardown.h"
#include "platform/gst/Upright.h"

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <stdexcept>

namespace reelvane::gst {

namespace {

// A new element with a reference of our own (not floating), or nullptr.
GstElement* MadeAndHeld(const char* name) {
    GstElement* element = gst_element_factory_make(name, nullptr);
    return element != nullptr ? GST_ELEMENT(gst_object_ref_sink(element)) : nullptr;
}

} // namespace

void Engine::Impl::Build(const QString& path) {
    pipeline = gst_pipeline_new(nullptr);
    headers = ReadHeadersOf(path, &fileStart);
    const FileDecoding decoding =
        pipeline != nullptr ? AddFileDecoding(pipeline, path, headers, DecoderThreadsFor(headers))
                            : FileDecoding{};
    if (decoding.decodebin == nullptr) {
        throw std::runtime_error("The media engine is incomplete (filesrc or decodebin missing)");
    }
    // The file system's own bytes (a name that is not UTF-8 still names the file), for the
    // watch on the file's size.
    location = PathToBytes(path).toStdString();
    WatchStreams(decoding.decodebin);
    source = decoding.source;
    WatchSource(source);
    bus = gst_element_get_bus(pipeline);
    BuildVideoBranch();
}

void Engine::Impl::BuildVideoBranch() {
    // The decoded picture, turned upright, goes to the appsink as the decoder made it; Deliver
    // converts it to BGRx at the size it is shown at, on the same streaming thread, and keeps
    // the decoded picture for its natural size.
    if (GstElement* made = MakeUpright()) {
        upright = GST_ELEMENT(gst_object_ref_sink(made));
    }
    videoSink = MadeAndHeld("appsink");
    if (upright == nullptr || videoSink == nullptr) {
        throw std::runtime_error(
            "The media engine is incomplete (videoconvert, videoflip or appsink missing)");
    }
    // Any raw picture in system memory: the converter takes every format the upright stage
    // puts out.
    GstCaps* raw = gst_caps_new_empty_simple("video/x-raw");
    g_object_set(videoSink, "caps", raw, "enable-last-sample", FALSE, "max-buffers", 2u, nullptr);
    gst_caps_unref(raw);
    // On the streaming thread that feeds the appsink (a queue of decodebin's).
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &Impl::OnNewSample;
    callbacks.new_preroll = &Impl::OnNewPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(videoSink), &callbacks, this, nullptr);
    GstPad* sinkPad = gst_element_get_static_pad(videoSink, "sink");
    // Flushes come on the thread that sends the flushing seek (the worker); EOS, gaps and the
    // other serialized events on the streaming thread that feeds the appsink.
    gst_pad_add_probe(
        sinkPad,
        GstPadProbeType(GST_PAD_PROBE_TYPE_EVENT_FLUSH | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
        &Impl::OnPictureEvent, this, nullptr);
    // The decoded pictures, before conversion: where the frames of a seek are kept, on the
    // streaming thread that drives the picture decoder (a queue of decodebin's). Ahead of the
    // output's watch, which sees only the pictures that go on to the appsink.
    gst_pad_add_probe(sinkPad, GST_PAD_PROBE_TYPE_BUFFER, &Impl::OnDecodedFrame, this, nullptr);
    WatchOutput(sinkPad, &pictureOutput);
    gst_object_unref(sinkPad);
}

void Engine::Impl::Preroll() {
    {
        std::lock_guard lock(mutex);
        if (quit) {
            throw Abandoned{}; // given up already: no need to start
        }
    }
    const GstStateChangeReturn change = gst_element_set_state(pipeline, GST_STATE_PAUSED);
    gint64 size = 0;
    if (gst_element_query_duration(source, GST_FORMAT_BYTES, &size)) {
        fileSize.store(size);
    }
    if (change == GST_STATE_CHANGE_SUCCESS || change == GST_STATE_CHANGE_NO_PREROLL) {
        return;
    }
    if (change == GST_STATE_CHANGE_ASYNC && headers.declaresSound) {
        // While the streaming threads find the streams: the sound is linked at once when they
        // offer it, on the thread the first picture waits for.
        MakeSoundChainAhead();
    }
    std::unique_lock lock(mutex);
    if (change == GST_STATE_CHANGE_FAILURE) {
        // The element that failed has posted its error already, if it has one.
        for (GstMessage* message : messages) {
            if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                throw std::runtime_error(ErrorText(message).toStdString());
            }
        }
        throw std::runtime_error("The media engine cannot open the file");
    }
    while (true) {
        wake.wait(lock, [this] { return quit || !messages.empty(); });
        if (quit) {
            throw Abandoned{};
        }
        GstMessage* message = messages.front();
        messages.pop_front();
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_ERROR) {
            const QString text = ErrorText(message);
            gst_message_unref(message);
            throw std::runtime_error(text.toStdString());
        }
        gst_message_unref(message);
        // The pipeline's preroll, or the end of a file that has nothing to preroll.
        if (type == GST_MESSAGE_ASYNC_DONE || type == GST_MESSAGE_EOS) {
            return;
        }
    }
}

void Engine::Impl::ReadInfo(MediaInfo& info) {
    gint64 duration = 0;
    if (gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration)) {
        info.durationNs = duration;
    }
    // A fragmented QuickTime file: the demuxer knows the length of the fragments it has read.
    info.durationNs = std::max(info.durationNs, headers.fragmentsEndNs);
    std::lock_guard lock(elementsMutex);
    info.hasSound = soundStreams > 0;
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
    info.stillPicture = info.hasVideo && info.frameCount == 1;
    // A stream named by the program's stream namer may come without a frame rate: the
    // container's frame count over the picture's length gives it.
    gint64 pictureNs = 0;
    streamDuration(GST_FORMAT_TIME, &pictureNs);
    // Where the picture track ends, by the track's own header: the demuxer answers with the
    // movie's length.
    if (const PictureHeader* header =
            demuxed != nullptr ? headers.Picture(StreamNumber(headers, demuxed)) : nullptr;
        info.hasVideo && header != nullptr && header->durationNs > 0) {
        info.pictureEndNs = header->durationNs;
    }
    if (info.hasVideo && info.framesPerSecondNum == 0 && info.frameCount > 0 && pictureNs > 0) {
        gst_util_double_to_fraction(double(info.frameCount) * 1e9 / double(pictureNs),
                                    &info.framesPerSecondNum, &info.framesPerSecondDen);
    }
    if (demuxed != nullptr) {
        gst_object_unref(demuxed);
    }
    gst_object_unref(pad);
}

void Engine::Impl::Prepare(const QString& path) {
    if (EveryOpenWaitsForTeardowns()) {
        WaitForTeardownsBefore(teardownMark);
    }
    EnsureInitialised();
    Build(path);
    // The bus is heard from the start, so no message falls between preroll and play. The
    // handler runs on the thread that posts the message: a streaming or pool thread, the
    // worker inside its own state changes and seeks, the teardown thread inside its stop.
    gst_bus_set_sync_handler(bus, &Impl::OnBusMessage, this, nullptr);
    Preroll();
    DropSoundChainAhead(); // a sound the headers announce that nothing decodes
    ReadInfo(info);
    CheckStreams(info);
    TakeCoverPicture(info);
}

void Engine::Impl::Work(const QString& path) {
    try {
        Prepare(path);
    } catch (const Abandoned&) {
        return; // the engine is gone; its teardown stops the pipeline
    } catch (const RefusedStreams& refused) {
        const QString message = QString::fromUtf8(refused.what());
        TellOwner([&](Engine* engine) { emit engine->PrepareFailed(message); });
        return;
    } catch (const std::exception& error) {
        const QString message = FailureText(QString::fromUtf8(error.what()));
        TellOwner([&](Engine* engine) { emit engine->PrepareFailed(message); });
        return;
    }
    {
        // What preroll left behind (its end, later state messages) is of no use to the
        // requests; an end or an error after it still counts.
        std::lock_guard lock(mutex);
        preparing.store(false);
        std::erase_if(messages, [](GstMessage* message) {
            const GstMessageType type = GST_MESSAGE_TYPE(message);
            if (type == GST_MESSAGE_EOS || type == GST_MESSAGE_ERROR) {
                return false;
            }
            gst_message_unref(message);
            return true;
        });
    }
    if (!coverPicture.isNull()) {
        // The cover stands for the picture from the start: the device takes it as the preroll
        // picture, and no other ever replaces it.
        Hand(Frame{coverPicture, 0, 0, {}}, false);
    }
    TellOwner([](Engine* engine) { emit engine->Prepared(); });
    Run();
}

} // namespace reelvane::gst
