#pragma once
// Elements made together, all or none.
#include <gst/gst.h>

#include <initializer_list>

namespace reelvane::gst {

// Whether every one of `made` (new elements, not yet in a bin) was made; when one is missing,
// lets go of the others, so the caller gives up with nothing left over.
inline bool AllMade(std::initializer_list<GstElement*> made) {
    for (GstElement* element : made) {
        if (element == nullptr) {
            for (GstElement* other : made) {
                if (other != nullptr) {
                    gst_object_unref(other);
                }
            }
            return false;
        }
    }
    return true;
}

} // namespace reelvane::gst
