#pragma once
// Work a handler must see finished before it goes on, run on a thread of its own while the
// window's thread waits in a loop of its own: the window repaints, its timers tick and queued
// calls arrive, so a slow disk never freezes it. The user's input waits until the work is
// done (it is held back, not lost), so no second command starts meanwhile. The work's
// exception, if any, is thrown again on the window's thread.
#include <QEventLoop>
#include <QMetaObject>

#include <future>
#include <utility>

namespace reelvane {

template <typename Work> auto WaitOffThread(Work&& work) -> decltype(work()) {
    QEventLoop loop;
    std::future<decltype(work())> done =
        std::async(std::launch::async, [&work, &loop]() -> decltype(work()) {
            // Queued: delivered inside loop.exec() even when the work ends before it starts.
            struct QuitAtEnd {
                QEventLoop& loop;
                ~QuitAtEnd() { QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection); }
            } quitAtEnd{loop};
            return std::forward<Work>(work)();
        });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done.get();
}

} // namespace reelvane
