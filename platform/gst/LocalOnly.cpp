#include "platform/gst/LocalOnly.h"

#include "platform/gst/AudioOutput.h"
#include "platform/gst/Engine.h"
#include "platform/gst/LibavDecoders.h"
#include "platform/gst/StreamNames.h"

#include <gst/pbutils/pbutils.h>

#include <cstring>
#include <mutex>

namespace reelvane::gst {

namespace {

// decodebin's answer values for autoplug-select (GstAutoplugSelectResult is not in the public
// headers).
enum AutoplugSelectResult { kAutoplugTry = 0, kAutoplugExpose = 1, kAutoplugSkip = 2 };

// The one rule of what this process may not plug: anything that reaches a network or adaptive
// stream, and every source but filesrc (our own pipelines create filesrc themselves; any other
// source is a way out).
bool IsForbidden(GstElementFactory* factory) {
    const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
    if (klass == nullptr) {
        return false;
    }
    if (std::strstr(klass, "Network") != nullptr || std::strstr(klass, "Adaptive") != nullptr) {
        return true;
    }
    const char* name = gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory));
    return std::strstr(klass, "Source") != nullptr && std::strcmp(name, "filesrc") != 0;
}

// Runs on the thread that is typing the stream: a streaming thread of decodebin.
int OnAutoplugSelect(GstElement*, GstPad*, GstCaps*, GstElementFactory* factory, gpointer) {
    return IsForbidden(factory) ? kAutoplugSkip : kAutoplugTry;
}

} // namespace

void EnsureInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        GstRegistry* registry = gst_registry_get();
        GList* features = gst_registry_get_feature_list(registry, GST_TYPE_ELEMENT_FACTORY);
        for (GList* item = features; item != nullptr; item = item->next) {
            auto* factory = GST_ELEMENT_FACTORY(item->data);
            if (IsForbidden(factory)) {
                gst_registry_remove_feature(registry, GST_PLUGIN_FEATURE(factory));
            }
        }
        gst_plugin_feature_list_free(features);
        RegisterStreamNamer();
        RegisterLibavDecoders();
        gst_pb_utils_init(); // codec descriptions for the messages of streams not decoded
    });
}

void PrepareEngine() {
    EnsureInitialised();
    // What every open plugs, loaded now rather than by the first open's preparation.
    static constexpr const char* kPlugins[] = {
        "coreelements", "typefindfunctions", "playback",   "app", "videoconvertscale",
        "audioconvert", "audioresample",     "autodetect", "avi", "isomp4",
        "libav"};
    GstRegistry* registry = gst_registry_get();
    for (const char* name : kPlugins) {
        if (GstPlugin* plugin = gst_registry_find_plugin(registry, name)) {
            if (GstPlugin* loaded = gst_plugin_load(plugin)) {
                gst_object_unref(loaded);
            }
            gst_object_unref(plugin);
        }
    }
    // The audio output found once, so the first open with sound makes it directly rather
    // than trying every output in turn (5 to 7 ms where no sound server runs).
    if (GstElement* output = MakeAudioOutput()) {
        gst_object_ref_sink(output);
        gst_element_set_state(output, GST_STATE_NULL);
        gst_object_unref(output);
    }
}

void GuardDecodebin(GstElement* decodebin) {
    // On the streaming thread that met the stream decodebin plugs for (typefind's, a
    // demuxer's or a queue's).
    g_signal_connect(decodebin, "autoplug-select", G_CALLBACK(OnAutoplugSelect), nullptr);
}

} // namespace reelvane::gst
