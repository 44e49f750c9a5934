#!/usr/bin/env bash
# The main window's start with a session bus that takes connections and never answers (as a
# stopped or hung bus does), beside a start with no session bus at all, in the same run: the
# time from starting the program to its window being mapped, under a private Xvfb, with the
# accessibility bridge forced on. Target: the window within 2 s with the silent bus.
#   silent-bus.sh PROGRAM MUTE_BUS [ROUNDS]
# With one round it is the end-to-end check (ctest e2e.SilentSessionBus): it fails only when
# no window shows within 10 s.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$here/../../tests/e2e/lib.sh"
program=$(realpath "$1") mute=$(realpath "$2") rounds=${3:-5}

start_xvfb 1024 768
"$mute" "$work/bus" &
mute_pid=$!
trap 'kill $mute_pid 2>/dev/null; cleanup' EXIT
for _ in $(seq 50); do [ -S "$work/bus" ] && break; sleep 0.05; done
[ -S "$work/bus" ] || fail "the silent bus did not start"

seconds_to_window() { # bus address
  local start end
  start=$(date +%s%N)
  DBUS_SESSION_BUS_ADDRESS=$1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    start_program "$program" "$work"
  wait_for_window "Corvath Reelvane" >/dev/null
  end=$(date +%s%N)
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null || true
  app_pid=
  echo $(((end - start) / 1000000))
}

none=() silent=()
for _ in $(seq "$rounds"); do
  none+=("$(seconds_to_window "unix:path=$work/no-bus-here")")
  silent+=("$(seconds_to_window "unix:path=$work/bus")")
done
grep -q "session bus does not answer" "$work/program.log" ||
  fail "the program did not say it goes on without the bus: $(cat "$work/program.log")"
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
n=$(median "${none[@]}") s=$(median "${silent[@]}")
echo "window shown, median of $rounds: no session bus ${n} ms; a silent session bus ${s} ms" \
  "(ratio $(awk "BEGIN { printf \"%.2f\", $s / ($n > 0 ? $n : 1) }"); target: within 2000 ms)"
