#pragma once
// Pipeline teardowns run on a thread of their own, one after another, so that closing a
// device does not hold its caller while the streaming threads stop and the decoders free
// their buffers.
#include <chrono>
#include <functional>

namespace reelvane::gst {

// Queues `work` behind the teardowns handed over before it.
void TearDownLater(std::function<void()> work);

// Waits until every teardown handed over so far has finished; false when `timeout` passed
// first.
bool WaitForTeardowns(std::chrono::milliseconds timeout);

} // namespace reelvane::gst
