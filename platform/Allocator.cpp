#include "platform/Allocator.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

namespace reelvane {

namespace {

// One pool for the window's thread and one more for the engine's threads to share; each
// further pool keeps freed memory of its own.
constexpr int kArenas = 2;
// Blocks of a megabyte and more (a picture from 640 x 400 up) are mapped for themselves and
// go back to the system when freed. The C library's own rule raises this bound to the size of
// every mapped block freed, after which pictures come from the pools and leave holes there
// that a later pipeline's pictures do not fit. Pictures come from the decoders' and the
// converter's buffer pools, so a pipeline maps them once.
constexpr int kMappedFrom = 1 << 20;
// The pools give back what is free at their top once it is this large (also fixed, since the
// bound above no longer moves it).
constexpr int kTrimFrom = 1 << 20;

bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

} // namespace

void TuneAllocator() {
    // What the user tunes, the user keeps.
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    if (tunables != nullptr && std::strstr(tunables, "glibc.malloc.") != nullptr) {
        return;
    }
    if (!Set("MALLOC_ARENA_MAX")) {
        mallopt(M_ARENA_MAX, kArenas);
    }
    if (!Set("MALLOC_MMAP_THRESHOLD_")) {
        mallopt(M_MMAP_THRESHOLD, kMappedFrom);
    }
    if (!Set("MALLOC_TRIM_THRESHOLD_")) {
        mallopt(M_TRIM_THRESHOLD, kTrimFrom);
    }
}

} // namespace reelvane
