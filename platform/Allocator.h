#pragma once
// The C library's allocator, tuned for a long session. glibc gives threads that allocate at
// the same time pools (arenas) of their own, up to eight per core, and keeps what is freed in
// each pool for its next use; and once a large mapped block is freed, it serves blocks of that
// size from the pools too. Every pipeline brings new streaming threads and new buffer pools of
// pictures; what they free stays behind, in holes the next pictures do not fit, and a session
// of hundreds of opens grows by tens of megabytes (measured: bench/soak). Two pools, and
// pictures mapped for themselves, keep the memory a session holds where it was after its first
// opens. Call first thing in main, before any thread starts.
namespace reelvane {

// Tunes the allocator, except what the user has tuned (MALLOC_ARENA_MAX, MALLOC_MMAP_THRESHOLD_,
// MALLOC_TRIM_THRESHOLD_, or any glibc.malloc tunable in GLIBC_TUNABLES).
void TuneAllocator();

} // namespace reelvane
