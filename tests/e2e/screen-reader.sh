#!/usr/bin/env bash
# The window as a screen reader meets it over AT-SPI, on a real X screen with a private
# session bus and the desktop's accessibility bus: names, roles, the drive box's label, the
# slider's value, and a slot stored and played by the buttons' own actions.
if [ -z "${REELVANE_PRIVATE_BUS:-}" ]; then
  REELVANE_PRIVATE_BUS=1 exec dbus-run-session -- bash "$0" "$@" 2>&1
fi
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 clip=$2
checker="$(dirname "${BASH_SOURCE[0]}")/screen-reader.py"
start_xvfb 1024 768
copy_clip "$clip" videos/clip.avi
choose_window_mode
# The test stores a slot: a copy of the program keeps it beside itself, in the test's folder.
mkdir -p "$work/bin"
cp "$binary" "$work/bin/reelvane"
# As a screen reader does when it starts: the program then finds accessibility on.
/usr/bin/python3 "$checker" enable || fail "accessibility could not be turned on"
start_program "$work/bin/reelvane" "$work/videos"
win=$(wait_for_window "Corvath Reelvane")
/usr/bin/python3 "$checker" check "$win" || { cat "$work/program.log" >&2; fail "see above"; }
