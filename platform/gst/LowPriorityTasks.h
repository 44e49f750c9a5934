#pragma once
// Threads below the program's own priority, for work that must never hold up the playing
// picture or sound (the slider's preview reader).
#include <gst/gst.h>

namespace reelvane::gst {

// Lowers the calling thread's priority (a higher nice value). Linux keeps it per thread, and
// threads started from this one inherit it; it cannot be raised again without privileges.
void LowerThisThreadsPriority();

// A task pool that gives each streaming task a thread of its own at the lower priority, ended
// with the task. GStreamer's own pool hands its threads on to later pipelines (the engine's
// among them), which must not inherit a lowered priority. One for the process; it holds no
// threads between tasks. Handed to a task in the stream-status message of its creation
// (gst_task_set_pool), on the thread that makes the task.
GstTaskPool* LowPriorityTasks();

} // namespace reelvane::gst
