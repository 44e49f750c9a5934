#pragma once
// The C library's allocator, tuned for a long session. glibc gives threads that allocate at
// the same time pools (arenas) of their own, up to eight per core, and keeps what is freed in
// each pool for its next use. Every pipeline brings new streaming threads, which land in pools
// of their own; the freed frames and buffers stay behind in them, and a session of hundreds of
// opens grows by tens of megabytes that are never used again. Fewer pools keep the memory a
// session holds where it was after its first opens. Call first thing in main, before any
// thread starts.
namespace reelvane {

// The pools the program allows (MALLOC_ARENA_MAX, when the user has set it, is left to win).
void TuneAllocator();

} // namespace reelvane
