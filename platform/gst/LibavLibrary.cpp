#include "platform/gst/LibavLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace reelvane::gst::libav {

namespace {

Functions functions{};
bool loaded = false;

// Points `function` at the library's function of the same name; false when it has none.
template <typename Function> bool Find(void* library, Function& function, const char* name) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

bool LoadNow() {
    // The major version names the ABI the program was built against. The handle is kept for
    // the process: decoders may run until its end.
    void* library =
        dlopen("libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return false;
    }
    // libavutil's functions are found through libavcodec, which depends on it.
    Functions& f = functions;
    return Find(library, f.avcodec_find_decoder_by_name, "avcodec_find_decoder_by_name") &&
           Find(library, f.avcodec_alloc_context3, "avcodec_alloc_context3") &&
           Find(library, f.avcodec_free_context, "avcodec_free_context") &&
           Find(library, f.avcodec_open2, "avcodec_open2") &&
           Find(library, f.avcodec_send_packet, "avcodec_send_packet") &&
           Find(library, f.avcodec_receive_frame, "avcodec_receive_frame") &&
           Find(library, f.avcodec_flush_buffers, "avcodec_flush_buffers") &&
           Find(library, f.av_packet_alloc, "av_packet_alloc") &&
           Find(library, f.av_packet_free, "av_packet_free") &&
           Find(library, f.av_packet_unref, "av_packet_unref") &&
           Find(library, f.av_new_packet, "av_new_packet") &&
           Find(library, f.av_frame_alloc, "av_frame_alloc") &&
           Find(library, f.av_frame_free, "av_frame_free") &&
           Find(library, f.av_frame_unref, "av_frame_unref") &&
           Find(library, f.av_mallocz, "av_mallocz") &&
           Find(library, f.av_channel_layout_default, "av_channel_layout_default") &&
           Find(library, f.av_get_pix_fmt_name, "av_get_pix_fmt_name");
}

} // namespace

bool Load() {
    static std::once_flag once;
    std::call_once(once, [] { loaded = LoadNow(); });
    return loaded;
}

const Functions& Av() {
    return functions;
}

} // namespace reelvane::gst::libav
