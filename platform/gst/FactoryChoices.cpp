#include "platform/gst/FactoryChoices.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace reelvane::gst {

namespace {

// More kinds of stream than a session meets; past it the remembered answers start afresh.
constexpr std::size_t kMostKinds = 256;

struct Choices {
    std::mutex mutex;
    guint32 cookie = 0;                   // the registry's features when `decodable` was made
    GList* decodable = nullptr;           // what decodebin considers, by rank, a reference each
    std::map<std::string, GList*> byKind; // the factories that take each kind, references
};

Choices& TheChoices() {
    static Choices* choices = new Choices; // for the process's life, used to its very end
    return *choices;
}

void Forget(Choices& choices) {
    for (auto& [kind, factories] : choices.byKind) {
        gst_plugin_feature_list_free(factories);
    }
    choices.byKind.clear();
}

// The caps as text without their buffers (codec data, stream headers), which no element's
// templates name.
std::string KindOf(GstCaps* caps) {
    GstCaps* kind = gst_caps_copy(caps);
    for (guint i = 0; i < gst_caps_get_size(kind); ++i) {
        GstStructure* structure = gst_caps_get_structure(kind, i);
        for (gint field = gst_structure_n_fields(structure) - 1; field >= 0; --field) {
            const gchar* name = gst_structure_nth_field_name(structure, guint(field));
            if (gst_structure_get_field_type(structure, name) == GST_TYPE_BUFFER) {
                gst_structure_remove_field(structure, name);
            }
        }
    }
    gchar* text = gst_caps_to_string(kind);
    std::string result = text != nullptr ? text : "";
    g_free(text);
    gst_caps_unref(kind);
    return result;
}

// The decodable factories of at least marginal rank, by rank, that take `caps`: remembered,
// with choices.mutex held.
GList* TakingLocked(Choices& choices, GstCaps* caps) {
    const std::string kind = KindOf(caps);
    const guint32 cookie = gst_registry_get_feature_list_cookie(gst_registry_get());
    if (choices.decodable == nullptr || cookie != choices.cookie) {
        Forget(choices);
        gst_plugin_feature_list_free(choices.decodable);
        choices.decodable = g_list_sort(gst_element_factory_list_get_elements(
                                            GST_ELEMENT_FACTORY_TYPE_DECODABLE, GST_RANK_MARGINAL),
                                        gst_plugin_feature_rank_compare_func);
        choices.cookie = cookie;
    }
    auto found = choices.byKind.find(kind);
    if (found == choices.byKind.end()) {
        if (choices.byKind.size() >= kMostKinds) {
            Forget(choices);
        }
        GList* taking = gst_element_factory_list_filter(choices.decodable, caps, GST_PAD_SINK,
                                                        gst_caps_is_fixed(caps));
        found = choices.byKind.emplace(kind, taking).first;
    }
    return found->second;
}

// decodebin's autoplug-factories, on the streaming thread that met the stream (typefind's, a
// demuxer's or a queue's). The same list decodebin's own handler makes: the decodable
// factories of at least marginal rank, by rank, that take the caps.
GValueArray* OnAutoplugFactories(GstElement*, GstPad*, GstCaps* caps, gpointer) {
    Choices& choices = TheChoices();
    std::lock_guard lock(choices.mutex);
    GList* taking = TakingLocked(choices, caps);
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS // decodebin's signal hands out a GValueArray
        GValueArray* result = g_value_array_new(g_list_length(taking));
    for (GList* item = taking; item != nullptr; item = item->next) {
        GValue value = G_VALUE_INIT;
        g_value_init(&value, G_TYPE_OBJECT);
        g_value_set_object(&value, item->data);
        g_value_array_append(result, &value);
        g_value_unset(&value);
    }
    G_GNUC_END_IGNORE_DEPRECATIONS
    return result;
}

// decodebin's answer values for autoplug-select (GstAutoplugSelectResult is not in the public
// headers).
enum AutoplugSelectResult { kAutoplugTry = 0, kAutoplugSkip = 2 };

// Raw AAC frames with their codec data.
bool IsFramedDescribedAac(GstCaps* caps) {
    if (gst_caps_get_size(caps) != 1) {
        return false;
    }
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    gint version = 0;
    gboolean framed = FALSE;
    return gst_structure_has_name(structure, "audio/mpeg") &&
           gst_structure_get_int(structure, "mpegversion", &version) &&
           (version == 2 || version == 4) &&
           g_strcmp0(gst_structure_get_string(structure, "stream-format"), "raw") == 0 &&
           gst_structure_get_boolean(structure, "framed", &framed) && framed &&
           gst_structure_has_field_typed(structure, "codec_data", GST_TYPE_BUFFER);
}

// decodebin's autoplug-select, on the streaming thread that met the stream (a demuxer's).
int OnAutoplugSelect(GstElement*, GstPad*, GstCaps* caps, GstElementFactory* factory, gpointer) {
    const bool needless =
        std::strcmp(gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)), "aacparse") == 0 &&
        IsFramedDescribedAac(caps);
    return needless ? kAutoplugSkip : kAutoplugTry;
}

// decodebin's autoplug-continue, on the streaming thread that met the stream (a demuxer's).
gboolean OnAutoplugContinue(GstElement*, GstPad*, GstCaps* caps, gpointer) {
    return DescribedAacDecoder(caps) == nullptr;
}

} // namespace

GstElementFactory* DescribedAacDecoder(GstCaps* caps) {
    if (!IsFramedDescribedAac(caps)) {
        return nullptr;
    }
    Choices& choices = TheChoices();
    std::lock_guard lock(choices.mutex);
    for (GList* item = TakingLocked(choices, caps); item != nullptr; item = item->next) {
        // The first that decodes, as decodebin would plug it after leaving the parser out.
        auto* factory = GST_ELEMENT_FACTORY(item->data);
        const char* klass = gst_element_factory_get_metadata(factory, GST_ELEMENT_METADATA_KLASS);
        if (klass != nullptr && std::strstr(klass, "Decoder") != nullptr) {
            return factory;
        }
    }
    return nullptr;
}

GstCaps* DescribedAacCaps() {
    GstBuffer* description = gst_buffer_new_wrapped(g_memdup2("\x12\x10", 2), 2);
    GstCaps* caps = gst_caps_new_simple("audio/mpeg", "mpegversion", G_TYPE_INT, 4, "framed",
                                        G_TYPE_BOOLEAN, TRUE, "stream-format", G_TYPE_STRING, "raw",
                                        "codec_data", GST_TYPE_BUFFER, description, nullptr);
    gst_buffer_unref(description);
    return caps;
}

void LeaveDescribedAacCoded(GstElement* decodebin) {
    g_signal_connect(decodebin, "autoplug-continue", G_CALLBACK(&OnAutoplugContinue), nullptr);
}

void LeaveOutNeedlessParsers(GstElement* decodebin) {
    // Beside the other handlers of autoplug-select: decodebin asks the next one while each
    // answers "try".
    g_signal_connect(decodebin, "autoplug-select", G_CALLBACK(&OnAutoplugSelect), nullptr);
}

void RememberFactoryChoices(GstElement* decodebin) {
    g_signal_connect(decodebin, "autoplug-factories", G_CALLBACK(&OnAutoplugFactories), nullptr);
}

} // namespace reelvane::gst
