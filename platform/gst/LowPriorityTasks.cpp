/*
 * Runs each streaming task on a new thread with a raised nice value. PushTask starts the thread
 * with a job on the heap; RunTask lowers its own thread's priority, frees the job and only then
 * calls the task's function; JoinTask waits for the thread by the handle PushTask returned.
 * LowPriorityTasks makes the one pool on its first call and keeps it.
 */
#include "platform/gst/LowPriorityTasks.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace reelvane::gst {

namespace {

// How much lower the threads run than the rest of the program.
constexpr int kNiceness = 10;

struct LowTaskPool {
    GstTaskPool parent;
};
struct LowTaskPoolClass {
    GstTaskPoolClass parent_class;
};
G_DEFINE_TYPE(LowTaskPool, low_task_pool, GST_TYPE_TASK_POOL)

struct TaskJob {
    GstTaskPoolFunction function;
    gpointer data;
};

gpointer RunTask(gpointer job) {
    LowerThisThreadsPriority();
    const TaskJob task = *static_cast<TaskJob*>(job);
    delete static_cast<TaskJob*>(job);
    task.function(task.data);
    return nullptr;
}

gpointer PushTask(GstTaskPool*, GstTaskPoolFunction function, gpointer data, GError** error) {
    auto* job = new TaskJob{function, data};
    GThread* thread = g_thread_try_new("reelvane-preview", &RunTask, job, error);
    if (thread == nullptr) {
        // No thread started, so RunTask will not free the job.
        delete job;
    }
    return thread; // the handle JoinTask is given
}

void JoinTask(GstTaskPool*, gpointer thread) {
    if (thread != nullptr) {
        g_thread_join(static_cast<GThread*>(thread));
    }
}

// Empty on purpose: the base class's versions would set up and free a shared thread pool.
void PrepareTasks(GstTaskPool*, GError**) {}
void CleanUpTasks(GstTaskPool*) {}

void low_task_pool_class_init(LowTaskPoolClass* klass) {
    GstTaskPoolClass* pool = GST_TASK_POOL_CLASS(klass);
    pool->prepare = &PrepareTasks;
    pool->cleanup = &CleanUpTasks;
    pool->push = &PushTask;
    pool->join = &JoinTask;
}

void low_task_pool_init(LowTaskPool*) {}

} // namespace

void LowerThisThreadsPriority() {
    setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), kNiceness);
}

GstTaskPool* LowPriorityTasks() {
    static GstTaskPool* const pool = GST_TASK_POOL(g_object_new(low_task_pool_get_type(), nullptr));
    return pool;
}

} // namespace reelvane::gst
