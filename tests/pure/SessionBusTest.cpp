// Asking the session bus whether it answers, before the application starts: a bus that takes
// the connection and says nothing is kept from the run, and so is a run with no bus and no
// dbus-launch to start one; one that answers, or none that could still come, is left to Qt.
#include "platform/SessionBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

namespace reelvane {
namespace {

using namespace std::chrono_literals;

// A listening unix socket that takes connections and either answers the first line a client
// sends, as a bus does, or never says a word.
class FakeBus {
public:
    // The socket is bound and listening before the constructor returns, so a test may connect at
    // once, even before the server thread has run. `path` has to fit in `sun_path` with its extra
    // zero byte.
    FakeBus(const std::string& path, bool abstract, bool answers) {
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // An abstract name is marked by a leading zero byte, already there from the zeroed struct,
        // so the name is copied in behind it.
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        // A file path counts its closing zero, an abstract name must not: there each byte within
        // the length belongs to the name, and one more would bind another name. With `sun_path` at
        // offset 2, eight characters give 2 + 0 + 8 + 1 = 11 for a path and 2 + 1 + 8 + 0 = 11 for
        // an abstract name.
        const auto length =
            socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        EXPECT_EQ(bind(listening_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listening_, 4), 0);
        // Serves a single client: a second one would connect through the backlog but get no
        // answer, so each probe that needs an answer takes a fresh FakeBus.
        server_ = std::thread([this, answers] {
            // Blocks until a client comes or the destructor shuts the socket down; the error it
            // then returns ends the thread.
            const int client = accept(listening_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char line[128];
            // What the client sent is not looked at; one byte or more is enough for the answer.
            if (answers && recv(client, line, sizeof line, 0) > 0) {
                // 3 characters of "OK ", 16 digits and the line end make the 21 bytes.
                // MSG_NOSIGNAL keeps a client that has already hung up from ending the test
                // program with SIGPIPE.
                send(client, "OK 0123456789abcdef\r\n", 21, MSG_NOSIGNAL);
            }
            // The connection stays open until the destructor runs. Closing it sooner would show
            // the client an end of data, which is not the silence under test.
            while (!done_) {
                std::this_thread::sleep_for(10ms);
            }
            close(client);
        });
    }
    // The order matters: `done_` releases a thread holding a client, `shutdown` wakes one still in
    // `accept`, which closing alone would not do on Linux, and only then can `join` return.
    ~FakeBus() {
        done_ = true;
        shutdown(listening_, SHUT_RDWR);
        close(listening_);
        server_.join();
    }

private:
    int listening_ = -1;
    // Written by the destroying thread while the server thread polls it, hence atomic.
    std::atomic<bool> done_{false};
    std::thread server_;
};

TEST(SessionBus, SilentAnsweringAbsentOrOfAnotherKind) {
    QTemporaryDir dir;
    const std::string socket = dir.filePath("bus").toStdString();
    {
        const FakeBus bus(socket, false, true);
        // The guid after the comma is a further key of the address and must not be taken as part
        // of the path.
        EXPECT_EQ(AskSessionBus("unix:path=" + socket + ",guid=abc", 1s), SessionBusState::Answers);
    }
    // Closing a unix socket leaves its file behind, and the next bind to the same path would fail
    // on it.
    unlink(socket.c_str());
    {
        const FakeBus bus(socket, false, false);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(AskSessionBus("unix:path=" + socket, 300ms), SessionBusState::Silent);
        EXPECT_LT(std::chrono::steady_clock::now() - start, 2s) << "the wait is bounded";
    }
    unlink(socket.c_str());
    EXPECT_EQ(AskSessionBus("unix:path=" + socket, 1s), SessionBusState::Absent);
    {
        // Abstract names have no folder to keep them apart, so the process ID does it for test
        // runs side by side. They vanish with their socket and need no unlink.
        const std::string name = "reelvane-test-bus-" + std::to_string(getpid());
        const FakeBus bus(name, true, false);
        EXPECT_EQ(AskSessionBus("unix:abstract=" + name, 300ms), SessionBusState::Silent);
    }
    EXPECT_EQ(AskSessionBus("tcp:host=localhost,port=1", 1s), SessionBusState::Unknown);
}

TEST(SessionBus, ASilentBusIsKeptFromTheRunAndAnAnsweringOneIsLeftAlone) {
    QTemporaryDir dir;
    // The file name really holds the characters "%20". The address must be unescaped exactly once:
    // not at all would look for "bus%2520one", twice for "bus one", and nobody listens at either.
    const std::string socket = dir.filePath("bus%20one").toStdString();
    const std::string escaped = dir.filePath("bus%2520one").toStdString(); // "%" is "%25"
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied before the first `setenv`, which may invalidate the string behind `before`;
    // afterwards that pointer is only compared with null, to tell an unset variable from an empty
    // one.
    const std::string saved = before != nullptr ? before : "";
    {
        const FakeBus bus(socket, false, true);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + escaped).c_str(), 1);
        EXPECT_EQ(KeepOffUnusableSessionBus(1s), SessionBusState::Answers);
        EXPECT_EQ(std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")), "unix:path=" + escaped);
    }
    unlink(socket.c_str());
    {
        const FakeBus bus(socket, false, false);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + escaped).c_str(), 1);
        EXPECT_EQ(KeepOffUnusableSessionBus(300ms), SessionBusState::Silent);
        EXPECT_EQ(AskSessionBus(std::getenv("DBUS_SESSION_BUS_ADDRESS"), 1s),
                  SessionBusState::Absent)
            << "every later connection fails at once";
    }
    if (before != nullptr) {
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    } else {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

// Sets an environment variable (nullptr: unsets it) for the scope, then puts it back.
class ScopedEnv {
public:
    // Only the pointer to the name is kept, so the name must outlive the object; the old value is
    // copied before it is overwritten.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        const char* before = std::getenv(name);
        if (before != nullptr) {
            saved_ = before;
        }
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { saved_ ? setenv(name_, saved_->c_str(), 1) : unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(SessionBus, NoBusAndNothingToStartOneIsKeptFromTheRun) {
    // Changing PATH below would not hide a launcher in /usr/bin, and the first two cases expect
    // that none is found.
    if (DbusLaunchIn({"/usr/bin"})) {
        GTEST_SKIP() << "dbus-launch is installed: the bus library would start a bus";
    }
    QTemporaryDir dir;
    const QString withLaunch = dir.filePath("with");
    const QString notRunnable = dir.filePath("not-runnable");
    for (const QString& folder : {withLaunch, notRunnable}) {
        ASSERT_TRUE(QDir().mkpath(folder));
        QFile launch(folder + "/dbus-launch");
        ASSERT_TRUE(launch.open(QIODevice::WriteOnly));
        launch.write("#!/bin/sh\nexit 1\n");
    }
    // Both scripts were created without the right to execute; only this one gets it, so the two
    // folders differ in nothing else.
    QFile(withLaunch + "/dbus-launch").setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    const std::string empty = dir.filePath("empty").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(empty)));

    struct Case {
        const char* what;
        std::string path;
        const char* runtimeDir;
        // Whether the call is expected to leave an address in the variable, which is unset
        // beforehand.
        bool keptOff;
    } cases[] = {
        {"no dbus-launch anywhere", empty, nullptr, true},
        {"dbus-launch not executable", notRunnable.toStdString(), nullptr, true},
        {"dbus-launch on the PATH", empty + ":" + withLaunch.toStdString(), nullptr, false},
        {"a runtime folder a bus may still come to", empty, empty.c_str(), false},
    };
    for (const Case& c : cases) {
        const ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", nullptr);
        const ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtimeDir);
        const ScopedEnv path("PATH", c.path.c_str());
        // The state is Absent in all four cases; only the variable afterwards tells a run kept off
        // the bus from one left to Qt.
        EXPECT_EQ(KeepOffUnusableSessionBus(1s), SessionBusState::Absent) << c.what;
        const char* after = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        EXPECT_EQ(after != nullptr, c.keptOff) << c.what;
        if (after != nullptr) {
            EXPECT_EQ(AskSessionBus(after, 1s), SessionBusState::Absent)
                << c.what << ": every connection fails at once";
        }
    }
}

} // namespace
} // namespace reelvane
