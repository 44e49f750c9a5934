#include "platform/gst/WholePictures.h"

namespace reelvane::gst {

namespace {

bool HasBoolean(GstElement* element, const char* name) {
    GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), name);
    return property != nullptr && property->value_type == G_TYPE_BOOLEAN;
}

// On the streaming thread whose stream made decodebin plug the element.
void OnElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    // libav's decoders show what they decode of a picture with missing references unless told
    // otherwise ("output-corrupt"), as ffmpeg does by default. A picture the decoder only
    // mended a little (an error concealed) is still shown, as ffmpeg shows it.
    if (HasBoolean(element, "output-corrupt")) {
        g_object_set(element, "output-corrupt", FALSE, nullptr);
    }
}

} // namespace

void ShowWholePicturesOnly(GstElement* decodebin) {
    g_signal_connect(decodebin, "deep-element-added", G_CALLBACK(&OnElementAdded), nullptr);
}

} // namespace reelvane::gst
