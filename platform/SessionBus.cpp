#include "platform/SessionBus.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace reelvane {

namespace {

using Clock = std::chrono::steady_clock;

// A unix socket address of the list: the file system path, or an abstract name (the leading
// NUL of the socket address is added here).
struct UnixPlace {
    std::string path;
    bool abstract = false;
};

// Undoes the %xx escapes of a D-Bus address value.
std::string Unescaped(const std::string& value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            out += char(std::strtol(value.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
        } else {
            out += value[i];
        }
    }
    return out;
}

// The first address of the list, when it is a unix socket's; nothing for other transports.
std::optional<UnixPlace> FirstUnixPlace(const std::string& addresses) {
    const std::string first = addresses.substr(0, addresses.find(';'));
    if (first.rfind("unix:", 0) != 0) {
        return std::nullopt;
    }
    std::size_t at = 5;
    while (at < first.size()) {
        const std::size_t end = std::min(first.find(',', at), first.size());
        const std::string pair = first.substr(at, end - at);
        const std::size_t equals = pair.find('=');
        if (equals != std::string::npos) {
            const std::string key = pair.substr(0, equals);
            const std::string value = Unescaped(pair.substr(equals + 1));
            if (key == "path") {
                return UnixPlace{value, false};
            }
            if (key == "abstract") {
                return UnixPlace{value, true};
            }
        }
        at = end + 1;
    }
    return std::nullopt;
}

// Waits until `socket` is ready for `events` or the deadline passes.
bool WaitFor(int socket, short events, Clock::time_point deadline) {
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{socket, events, 0};
        const int result = poll(&ready, 1, int(left.count()));
        if (result > 0) {
            return true;
        }
        if (result < 0 && errno != EINTR) {
            return false;
        }
    }
}

SessionBusState Ask(const UnixPlace& place, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = place.abstract ? 1 : 0;
    if (place.path.size() + offset >= sizeof address.sun_path) {
        return SessionBusState::Absent;
    }
    std::memcpy(address.sun_path + offset, place.path.data(), place.path.size());
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset + place.path.size() +
                                  (place.abstract ? 0 : 1));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (socket < 0) {
        return SessionBusState::Unknown;
    }
    SessionBusState state = SessionBusState::Silent;
    if (connect(socket, reinterpret_cast<const sockaddr*>(&address), length) != 0 &&
        errno != EINPROGRESS && errno != EAGAIN) {
        state = SessionBusState::Absent;
    } else if (WaitFor(socket, POLLOUT, deadline)) {
        // The start of the bus's own handshake: a NUL, then an authentication request. Any
        // line back (accepted or rejected) is an answer.
        std::string hello("\0AUTH EXTERNAL ", 15);
        for (const char digit : std::to_string(getuid())) {
            hello += "0123456789abcdef"[(digit >> 4) & 0xF];
            hello += "0123456789abcdef"[digit & 0xF];
        }
        hello += "\r\n";
        int sockError = 0;
        socklen_t size = sizeof sockError;
        getsockopt(socket, SOL_SOCKET, SO_ERROR, &sockError, &size);
        if (sockError != 0) {
            state = SessionBusState::Absent;
        } else if (send(socket, hello.data(), hello.size(), MSG_NOSIGNAL) ==
                       ssize_t(hello.size()) &&
                   WaitFor(socket, POLLIN, deadline)) {
            char answer[64];
            state = recv(socket, answer, sizeof answer, 0) > 0 ? SessionBusState::Answers
                                                               : SessionBusState::Absent;
        }
    }
    close(socket);
    return state;
}

} // namespace

SessionBusState AskSessionBus(const std::string& address, std::chrono::milliseconds wait) {
    std::optional<UnixPlace> place;
    if (address.empty()) {
        // The default place; without it the library's own fallback (starting a bus for the
        // X display) either works or fails at once.
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        struct stat status {};
        if (runtime == nullptr || *runtime == '\0' ||
            stat((std::string(runtime) + "/bus").c_str(), &status) != 0) {
            return SessionBusState::Absent;
        }
        place = UnixPlace{std::string(runtime) + "/bus", false};
    } else {
        place = FirstUnixPlace(address);
    }
    if (!place) {
        return SessionBusState::Unknown;
    }
    return Ask(*place, Clock::now() + wait);
}

bool DbusLaunchIn(const std::vector<std::string>& dirs) {
    for (const std::string& dir : dirs) {
        if (access((dir + "/dbus-launch").c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

SessionBusState KeepOffUnusableSessionBus(std::chrono::milliseconds wait) {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const SessionBusState state = AskSessionBus(address != nullptr ? address : "", wait);
    bool unusable = state == SessionBusState::Silent;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (state == SessionBusState::Absent && address == nullptr &&
        (runtime == nullptr || *runtime == '\0')) {
        // Where the bus library looks for dbus-launch: its own folder, then the PATH (an
        // empty entry is the current folder; without a PATH, the system's default). With a
        // $XDG_RUNTIME_DIR a bus may still come up there later, for the programs this one
        // starts; that is left alone.
        std::vector<std::string> dirs = {"/usr/bin"};
        const char* path = std::getenv("PATH");
        const std::string search = path != nullptr ? path : "/bin:/usr/bin";
        for (std::size_t at = 0; at <= search.size();) {
            const std::size_t colon = std::min(search.find(':', at), search.size());
            dirs.push_back(colon == at ? "." : search.substr(at, colon - at));
            at = colon + 1;
        }
        unusable = !DbusLaunchIn(dirs);
    }
    if (unusable) {
        // A socket nobody can listen on: every connection to the bus fails at once.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
    }
    return state;
}

} // namespace reelvane
