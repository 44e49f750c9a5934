#pragma once
// The engine's inner state, shared by its set-up (Engine.cpp) and its worker thread
// (EngineWorker.cpp).
#include "platform/gst/Engine.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace reelvane::gst {

struct Engine::Impl {
    Engine* owner = nullptr;
    GstElement* pipeline = nullptr;
    GstBus* bus = nullptr;
    std::mutex elementsMutex;
    GstElement* appsink = nullptr; // the first video stream's sink, made in pad-added
    std::atomic<std::uint64_t> flushEpoch{0};

    std::mutex frameMutex;
    std::optional<Frame> frame;
    bool frameAnnounced = false;

    // Worker state, guarded by mutex.
    std::mutex mutex;
    std::condition_variable wake;
    bool quit = false;
    std::deque<GstMessage*> messages;
    std::uint64_t requestId = 0;
    std::uint64_t appliedId = 0;
    std::optional<SeekRequest> pendingSeek;
    bool playing = false;
    std::thread worker;

    // Worker thread only: the play whose end is awaited.
    guint32 playSeqnum = GST_SEQNUM_INVALID;
    std::uint64_t playId = 0;

    void Build(const QString& path);
    void Preroll(std::chrono::milliseconds timeout);
    void ReadInfo(MediaInfo& info);
    void Run();
    void Apply(const std::optional<SeekRequest>& seek, bool run, std::uint64_t id);
    void Handle(GstMessage* message);
    void Deliver(GstSample* sample);

    static void OnPadAdded(GstElement*, GstPad* pad, gpointer self);
    static GstFlowReturn OnNewSample(GstAppSink* sink, gpointer self);
    static GstFlowReturn OnNewPreroll(GstAppSink* sink, gpointer self);
    static GstPadProbeReturn OnFlush(GstPad*, GstPadProbeInfo* info, gpointer self);
    static GstBusSyncReply OnBusMessage(GstBus*, GstMessage* message, gpointer self);
};

// The engine's message for an error message of the bus.
QString ErrorText(GstMessage* message);

} // namespace reelvane::gst
