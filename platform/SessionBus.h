#pragma once
// The desktop's session bus, asked before the application starts whether it answers. Qt
// connects to the bus on the window's thread and waits for it without a limit (for the global
// menu, the accessibility bridge, an input method), so a bus that is stopped or hung would
// keep the window from ever showing. A bus that does not answer within a short wait is kept
// from this run instead: the program goes on without it.
// Where there is no bus at all and no place one could appear at, the bus library's last
// resort is to start one for the X display with dbus-launch, in a forked process; when no
// dbus-launch is installed that attempt can only fail, and it costs the window's first paint
// some 4 ms (forking the whole program). Such a run is kept from the bus as well, so the
// connection fails at once, as it would have failed anyway.
#include <chrono>
#include <string>
#include <vector>

namespace reelvane {

enum class SessionBusState {
    Answers, // it answered the start of a connection
    Silent,  // it took the connection and did not answer in time
    Absent,  // there is none to connect to (connecting fails at once)
    Unknown, // an address of a kind not asked here (tcp, launchd, ...): left to Qt
};

// Asks the bus at `address` (a D-Bus address list as DBUS_SESSION_BUS_ADDRESS holds it; empty:
// the default place, $XDG_RUNTIME_DIR/bus) for the start of a connection, waiting at most
// `wait` for its answer.
SessionBusState AskSessionBus(const std::string& address, std::chrono::milliseconds wait);

// Whether an executable `dbus-launch` is in one of `dirs`.
bool DbusLaunchIn(const std::vector<std::string>& dirs);

// Asks the session bus of this process's environment; when it is silent, or there is none
// and none can be started (no address, no $XDG_RUNTIME_DIR, no dbus-launch in /usr/bin or on
// the PATH), points the environment at no bus at all, so that every later connection fails at
// once. Returns what the bus did. Call before the application object exists and before any
// thread.
SessionBusState KeepOffUnusableSessionBus(std::chrono::milliseconds wait);

// How long start-up waits for the bus: a bus that is up answers in a few milliseconds.
inline constexpr std::chrono::milliseconds kSessionBusWait{1000};

} // namespace reelvane
