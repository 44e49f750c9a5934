#include "platform/gst/AudioOutput.h"

#include <chrono>
#include <mutex>
#include <string>

namespace reelvane::gst {

namespace {

using Clock = std::chrono::steady_clock;

// How long a choice of the silent stand-in holds before the outputs are tried again.
constexpr std::chrono::seconds kSilenceHolds{30};

std::mutex choiceMutex;
std::string chosenFactory; // empty: nothing chosen yet
bool chosenIsSilent = false;
Clock::time_point chosenAt;

// The element autoaudiosink chose, once it is ready.
GstElement* ChosenChild(GstElement* autoSink) {
    GstElement* child = nullptr;
    GstIterator* children = gst_bin_iterate_elements(GST_BIN(autoSink));
    GValue item = G_VALUE_INIT;
    if (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
        child = GST_ELEMENT(g_value_get_object(&item));
    }
    g_value_unset(&item);
    gst_iterator_free(children);
    return child; // owned by autoSink, which keeps it while it is ready
}

GstElement* Remembered() {
    std::lock_guard lock(choiceMutex);
    if (chosenFactory.empty() || (chosenIsSilent && Clock::now() - chosenAt > kSilenceHolds)) {
        return nullptr;
    }
    GstElement* sink = gst_element_factory_make(chosenFactory.c_str(), nullptr);
    if (sink == nullptr) {
        chosenFactory.clear();
        return nullptr;
    }
    if (chosenIsSilent) {
        g_object_set(sink, "sync", TRUE, nullptr); // as autoaudiosink's stand-in keeps time
    }
    if (gst_element_set_state(sink, GST_STATE_READY) == GST_STATE_CHANGE_FAILURE) {
        // The output has gone (its server stopped): autoaudiosink looks again.
        gst_element_set_state(sink, GST_STATE_NULL);
        gst_object_unref(sink);
        chosenFactory.clear();
        return nullptr;
    }
    return sink;
}

} // namespace

GstElement* MakeAudioOutput() {
    if (GstElement* sink = Remembered()) {
        return sink;
    }
    GstElement* autoSink = gst_element_factory_make("autoaudiosink", nullptr);
    if (autoSink == nullptr) {
        return nullptr;
    }
    // Ready, autoaudiosink has tried the outputs and holds the one it chose.
    if (gst_element_set_state(autoSink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE) {
        if (GstElement* child = ChosenChild(autoSink)) {
            GstElementFactory* factory = gst_element_get_factory(child);
            std::lock_guard lock(choiceMutex);
            chosenFactory = factory != nullptr ? GST_OBJECT_NAME(factory) : "";
            chosenIsSilent = chosenFactory == "fakesink";
            chosenAt = Clock::now();
        }
    }
    return autoSink;
}

} // namespace reelvane::gst
