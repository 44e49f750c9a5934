#include "slots/FileCheck.h"

#include "platform/FileNames.h"

#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>

namespace reelvane {

bool IsExistingFile(const QString& path) {
    struct stat info {};
    return ::stat(PathToBytes(path).constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// What the checking thread shares with its owner. The thread may outlive the owner (a probe
// that never returns), so it holds this, never the owner itself.
struct TFileCheck::Shared {
    std::mutex mutex;
    TFileCheck* owner = nullptr; // null once the owner is gone
    Probe probe;
    bool running = false;
    std::optional<QStringList> waiting;
};

TFileCheck::TFileCheck(QObject* parent, Answer answer, Probe probe)
    : QObject(parent), answer_(std::move(answer)), shared_(std::make_shared<Shared>()) {
    shared_->owner = this;
    shared_->probe = std::move(probe);
}

TFileCheck::~TFileCheck() {
    std::lock_guard lock(shared_->mutex);
    shared_->owner = nullptr;
    shared_->waiting.reset();
}

void TFileCheck::Request(QStringList paths) {
    std::lock_guard lock(shared_->mutex);
    if (shared_->running) {
        shared_->waiting = std::move(paths);
        return;
    }
    // Detached: a thread stuck in the file system must not hold up the window or its closing.
    try {
        std::thread([shared = shared_, paths = std::move(paths)] { Run(shared, paths); }).detach();
        shared_->running = true;
    } catch (const std::system_error&) {
        // No thread to be had: the slots keep their marks until the next request.
    }
}

void TFileCheck::Run(const std::shared_ptr<Shared>& shared, QStringList paths) {
    for (;;) {
        QList<bool> present;
        present.reserve(paths.size());
        for (const QString& path : paths) {
            present.append(path.isEmpty() || shared->probe(path));
        }
        std::lock_guard lock(shared->mutex);
        if (TFileCheck* owner = shared->owner) {
            // Queued to the owner's thread; Qt drops the call if the owner goes first.
            QMetaObject::invokeMethod(
                owner, [owner, paths, present] { owner->Deliver(paths, present); },
                Qt::QueuedConnection);
        }
        if (!shared->owner || !shared->waiting) {
            shared->running = false;
            return;
        }
        paths = std::move(*shared->waiting);
        shared->waiting.reset();
    }
}

void TFileCheck::Deliver(const QStringList& paths, const QList<bool>& present) {
    if (answer_) {
        answer_(paths, present);
    }
}

} // namespace reelvane
