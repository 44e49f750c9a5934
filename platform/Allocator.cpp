#include "platform/Allocator.h"

#include <malloc.h>

#include <cstdlib>

namespace reelvane {

namespace {

// One pool for the window's thread and one more for the engine's threads to share; each
// further pool keeps freed memory of its own (measured: bench/soak).
constexpr int kArenas = 2;

} // namespace

void TuneAllocator() {
    if (std::getenv("MALLOC_ARENA_MAX") == nullptr) {
        mallopt(M_ARENA_MAX, kArenas);
    }
}

} // namespace reelvane
