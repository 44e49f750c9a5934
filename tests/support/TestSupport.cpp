/*
 * Gives the tests their clip paths, file helpers, event-loop waiting and control over modal
 * dialogs. Dialog handling rests on timers that fire inside a dialog's own event loop, so a
 * blocking call can be answered from within. Answers queue up in a shared state, a polling timer
 * pairs each with the next new modal dialog, and a separate watchdog fails and closes a dialog
 * nobody expects. An answerer therefore has to be armed before the call that opens the dialog.
 */
#include "support/TestSupport.h"
#include "support/LauncherFixture.h"

#include <QFile>

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <cctype>
#include <deque>

namespace reelvane::test {

// An unset and an empty variable both fall back to the folder compiled in.
QString ClipsDir() {
    // The clip tools' own test points a test program at a folder of its making.
    const QString chosen = qEnvironmentVariable("REELVANE_TEST_CLIPS_DIR");
    return chosen.isEmpty() ? QStringLiteral(REELVANE_CLIPS_DIR) : chosen;
}
QString ClipPath(const QString& name) {
    // The failure is non-fatal: the test carries on and still receives the path.
    if (const std::string why = ClipNotMade(name); !why.empty()) {
        ADD_FAILURE() << "test clip " << name.toStdString()
                      << " could not be made on this machine: " << why;
    }
    return QDir(ClipsDir()).filePath(name);
}
// Looks only for a marker beside the clip, "a.avi.failed" for "a.avi". Without a readable marker
// the clip counts as made, even if the clip itself is absent.
std::string ClipNotMade(const QString& name) {
    QFile marker(QDir(ClipsDir()).filePath(name + QStringLiteral(".failed")));
    if (!marker.open(QIODevice::ReadOnly)) {
        return {};
    }
    const QByteArray why = marker.readAll().trimmed();
    // An empty result means the clip was made, so an empty marker needs words of its own.
    return why.isEmpty() ? std::string("no reason given") : why.toStdString();
}

namespace {
int g_armedAnswerers = 0;
} // namespace

// Call it once, after the application object exists; each further call would connect another
// handler to the same timer.
void InstallModalWatchdog() {
    // A dialog that no answerer expects would block its test forever: fail and close it.
    static QTimer watchdog;
    static QPointer<QWidget> seen;
    static QDeadlineTimer since;
    watchdog.setInterval(100);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || g_armedAnswerers > 0) {
            seen = nullptr;
            return;
        }
        // A dialog new to the watchdog starts its own three seconds, so several short dialogs in a
        // row don't add up to a failure.
        if (modal != seen) {
            seen = modal;
            since = QDeadlineTimer(3000);
            return;
        }
        if (since.hasExpired()) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            ADD_FAILURE() << "unexpected dialog \"" << modal->windowTitle().toStdString()
                          << "\": " << (box ? box->text().toStdString() : std::string());
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            // If the dialog survives being closed, it counts as new and is reported again after
            // another three seconds.
            seen = nullptr;
        }
    });
    watchdog.start();
}

struct DialogAnswerer::State {
    std::deque<Answer> pending;
    QStringList texts;
    QStringList details;
    QStringList captions;
    int seen = 0;
    // Keeps a dialog that stays up over several ticks from using up the answers meant for later
    // ones.
    QPointer<QWidget> lastAnswered;
    QTimer timer;
    QDeadlineTimer deadline;
};

DialogAnswerer::DialogAnswerer(std::chrono::milliseconds timeout)
    : state_(std::make_shared<State>()) {
    ++g_armedAnswerers;
    state_->deadline = QDeadlineTimer(timeout);
    state_->timer.setInterval(10);
    // The timer lives in the state and owns this handler, so a shared pointer here would keep the
    // state alive forever.
    std::weak_ptr<State> weak = state_;
    QObject::connect(&state_->timer, &QTimer::timeout, [weak] {
        auto state = weak.lock();
        if (!state) {
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != state->lastAnswered && !state->pending.empty()) {
            state->lastAnswered = modal;
            ++state->seen;
            Answer answer = std::move(state->pending.front());
            state->pending.pop_front();
            // Recorded before the answer runs, as the answer may close the dialog.
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                state->texts << box->text();
                state->details << box->informativeText();
                state->captions << box->windowTitle();
            } else {
                // Empty entries keep the three lists in step, so one index means the same dialog
                // in each.
                state->texts << QString();
                state->details << QString();
                state->captions << modal->windowTitle();
            }
            // Answered from the event loop rather than from this timer's slot: an answer that
            // opens a nested dialog (an overwrite question) blocks, and Qt does not fire a
            // timer again while its own slot is still running.
            QTimer::singleShot(0, modal, [answer = std::move(answer), modal] { answer(modal); });
            return;
        }
        if (state->pending.empty()) {
            state->timer.stop();
        } else if (state->deadline.hasExpired()) {
            // Fail safe: close whatever is up so the test's blocking call returns.
            state->timer.stop();
            if (modal) {
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    dialog->reject();
                } else {
                    modal->close();
                }
            }
        }
    });
    state_->timer.start();
}

DialogAnswerer::~DialogAnswerer() {
    state_->timer.stop();
}

// Restarts polling if the queue had run empty, but the deadline still counts from construction:
// with 10 s, an answer added after 8 s has 2 s left.
DialogAnswerer& DialogAnswerer::Then(Answer answer) {
    state_->pending.push_back(std::move(answer));
    if (!state_->timer.isActive()) {
        state_->timer.start();
    }
    return *this;
}

DialogAnswerer& DialogAnswerer::AcceptMessageBox() {
    return Then([](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            const auto buttons = box->buttons();
            if (!buttons.isEmpty()) {
                buttons.first()->click();
                return;
            }
        }
        // Reached by plain dialogs and by message boxes without buttons.
        if (auto* plain = qobject_cast<QDialog*>(dialog)) {
            plain->accept();
        }
    });
}

QStringList DialogAnswerer::Texts() const {
    return state_->texts;
}
QStringList DialogAnswerer::Details() const {
    return state_->details;
}
QStringList DialogAnswerer::Captions() const {
    return state_->captions;
}
// Stays false after a timeout, because unused answers remain queued.
bool DialogAnswerer::Done() const {
    return state_->pending.empty();
}
int DialogAnswerer::Seen() const {
    return state_->seen;
}

std::string TestNameOfClip(const char* name) {
    std::string test = name;
    for (char& c : test) {
        // The cast matters because isalnum is undefined for negative char values. Names differing
        // only in punctuation collide: "a-b.avi" and "a_b.avi" both give "a_b_avi".
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return test;
}

// The condition is tested before the deadline, so it gets a last check after the final round of
// events, and one that already holds returns without processing any.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    QDeadlineTimer deadline(timeout);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QTest::qWait(1);
    }
    return true;
}

void Click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

void WriteFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(text);
}

// A file that cannot be opened reads the same as an empty one.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace reelvane::test
