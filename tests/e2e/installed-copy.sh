#!/usr/bin/env bash
# An installed copy keeps its favourites per user: installed into a prefix of its own (as
# cmake --install and the package put it), started on a file, it stores the file into slot 3
# in the user's settings folder, never beside the program; started again, slot 3 plays it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
build=$1 clip=$2
cmake --install "$build" --prefix "$work/prefix" >/dev/null
binary=$work/prefix/bin/reelvane
start_xvfb 1024 768
mkdir -p "$work/videos" "$work/config/reelvane"
cp "$clip" "$work/videos/holiday.avi"
printf '[MCIAVI]\nDefaultVideo=Window\n' >"$work/config/reelvane/WIN.INI"

start_program "$binary" "$work/videos" holiday.avi
win=$(wait_for_window "Corvath Reelvane")
wait_for_picture "$win" "$work/shot.png" || fail "the file did not play"
# Store button 3 of the slot grid (client area under the 21-pixel menu bar).
xdotool mousemove --window "$win" 319 50 click 1
ini=$work/config/reelvane/RVDECK.INI
for _ in $(seq 50); do
  grep -q '^\[Video3\]' "$ini" 2>/dev/null && break
  sleep 0.1
done
grep -qx "Video=$work/videos/holiday.avi" "$ini" 2>/dev/null ||
  fail "slot 3 is not in the user's settings: $(cat "$ini" 2>&1)"
[ ! -e "$work/prefix/bin/RVDECK.INI" ] || fail "a settings file was written beside the program"
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

# Again, on no file: play button 3 plays what slot 3 holds.
start_program "$binary" "$work/videos"
win=$(wait_for_window "Corvath Reelvane")
sleep 0.5
xdotool mousemove --window "$win" 319 66 click 1
wait_for_picture "$win" "$work/shot2.png" || fail "slot 3 did not play after the restart"
grep -q "cannot open" "$work/program.log" && { cat "$work/program.log" >&2; fail "slot 3's file did not open"; }
echo "an installed copy stored slot 3 in $ini and played it after a restart"
