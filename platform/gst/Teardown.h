#pragma once
// Pipeline teardowns run on a thread of their own, one after another, so that closing a
// device does not hold its caller while the streaming threads stop and the decoders free
// their buffers.
#include <chrono>
#include <cstdint>
#include <functional>

namespace reelvane::gst {

// Queues `work` behind the teardowns handed over before it.
void TearDownLater(std::function<void()> work);

// Waits until every teardown handed over so far has finished; false when `timeout` passed
// first.
bool WaitForTeardowns(std::chrono::milliseconds timeout);

// A mark of the teardowns handed over so far, for WaitForTeardownsBefore.
std::uint64_t TeardownMark();
// Waits until the teardowns handed over before `mark` was taken have finished. Teardowns
// handed over later (the waiting pipeline's own among them) are not waited for.
void WaitForTeardownsBefore(std::uint64_t mark);

// A test seam: while set, every open waits for the teardowns handed over before it, as one
// that makes an audio output always does (a device may still be held), so that a test can keep
// the open of any file preparing for as long as it needs (tests/support/OpenHold.h).
void SetEveryOpenWaitsForTeardowns(bool wait);
bool EveryOpenWaitsForTeardowns();

} // namespace reelvane::gst
