#pragma once
// Whether files exist, asked without ever waiting on the file system in the asking thread: a
// stat() on a slow or vanished network mount can take minutes. The check runs on a thread of
// its own and its answer comes back as a call on the owner's thread.
//
// At most one check runs at a time. A request made while one runs waits for it, and a newer
// request replaces a waiting one, so a check that hangs keeps one thread and one request, not
// a pile of them.
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace reelvane {

// True when `path` names an existing regular file (links followed). Blocks as long as the file
// system does.
bool IsExistingFile(const QString& path);

class TFileCheck : public QObject {
public:
    using Probe = std::function<bool(const QString& path)>;
    // Receives the paths of a request and, for each, whether it exists; empty paths count as
    // present, they name no file to miss.
    using Answer = std::function<void(const QStringList& paths, const QList<bool>& present)>;

    TFileCheck(QObject* parent, Answer answer, Probe probe = &IsExistingFile);
    ~TFileCheck() override;

    // Starts a check of `paths`, or queues it behind the running one. Returns at once.
    void Request(QStringList paths);

private:
    struct Shared;
    static void Run(const std::shared_ptr<Shared>& shared, QStringList paths);
    void Deliver(const QStringList& paths, const QList<bool>& present);

    Answer answer_;
    std::shared_ptr<Shared> shared_;
};

} // namespace reelvane
