// Asking the session bus whether it answers, before the application starts: a bus that takes
// the connection and says nothing is kept from the run; one that answers, or none, is left
// to Qt.
#include "platform/SessionBus.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace reelvane {
namespace {

using namespace std::chrono_literals;

// A listening unix socket that takes connections and either answers the first line a client
// sends, as a bus does, or never says a word.
class FakeBus {
public:
    FakeBus(const std::string& path, bool abstract, bool answers) {
        listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::size_t offset = abstract ? 1 : 0;
        std::memcpy(address.sun_path + offset, path.data(), path.size());
        const auto length =
            socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
        EXPECT_EQ(bind(listening_, reinterpret_cast<sockaddr*>(&address), length), 0);
        EXPECT_EQ(listen(listening_, 4), 0);
        server_ = std::thread([this, answers] {
            const int client = accept(listening_, nullptr, nullptr);
            if (client < 0) {
                return;
            }
            char line[128];
            if (answers && recv(client, line, sizeof line, 0) > 0) {
                send(client, "OK 0123456789abcdef\r\n", 21, MSG_NOSIGNAL);
            }
            while (!done_) {
                std::this_thread::sleep_for(10ms);
            }
            close(client);
        });
    }
    ~FakeBus() {
        done_ = true;
        shutdown(listening_, SHUT_RDWR);
        close(listening_);
        server_.join();
    }

private:
    int listening_ = -1;
    std::atomic<bool> done_{false};
    std::thread server_;
};

TEST(SessionBus, SilentAnsweringAbsentOrOfAnotherKind) {
    QTemporaryDir dir;
    const std::string socket = dir.filePath("bus").toStdString();
    {
        const FakeBus bus(socket, false, true);
        EXPECT_EQ(AskSessionBus("unix:path=" + socket + ",guid=abc", 1s), SessionBusState::Answers);
    }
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
        const std::string name = "reelvane-test-bus-" + std::to_string(getpid());
        const FakeBus bus(name, true, false);
        EXPECT_EQ(AskSessionBus("unix:abstract=" + name, 300ms), SessionBusState::Silent);
    }
    EXPECT_EQ(AskSessionBus("tcp:host=localhost,port=1", 1s), SessionBusState::Unknown);
}

TEST(SessionBus, ASilentBusIsKeptFromTheRunAndAnAnsweringOneIsLeftAlone) {
    QTemporaryDir dir;
    const std::string socket = dir.filePath("bus%20one").toStdString();
    const std::string escaped = dir.filePath("bus%2520one").toStdString(); // "%" is "%25"
    const char* before = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = before != nullptr ? before : "";
    {
        const FakeBus bus(socket, false, true);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + escaped).c_str(), 1);
        EXPECT_EQ(KeepOffSilentSessionBus(1s), SessionBusState::Answers);
        EXPECT_EQ(std::string(std::getenv("DBUS_SESSION_BUS_ADDRESS")), "unix:path=" + escaped);
    }
    unlink(socket.c_str());
    {
        const FakeBus bus(socket, false, false);
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + escaped).c_str(), 1);
        EXPECT_EQ(KeepOffSilentSessionBus(300ms), SessionBusState::Silent);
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

} // namespace
} // namespace reelvane
