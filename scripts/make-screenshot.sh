#!/usr/bin/env bash
# Refreshes docs/screenshot.png from the real window: builds the program, makes the sample
# clips, starts a portable copy of the program under a private Xvfb with three favourites
# stored, plays a sample in the picture panel, stands it on a frame, and takes the window.
#   scripts/make-screenshot.sh [OUTPUT.png]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
output=$(realpath -m "${1:-$root/docs/screenshot.png}")
"$root/scripts/install-packages.sh" test
cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
cmake --build "$root/build" -j "$(nproc)" --target reelvane
"$root/scripts/make-samples.sh" "$root/samples"

. "$root/tests/e2e/lib.sh"
# A portable copy in a folder of its own, so its favourites are the screenshot's, not yours.
# The videos in a folder with a plain name: the folder list shows the whole chain to it.
videos=/tmp/reelvane-screenshot/Videos
rm -rf "${videos%/*}"
mkdir -p "$work/program" "$videos" "$work/config/reelvane"
trap 'rm -rf "${videos%/*}"; cleanup' EXIT
cp "$root/build/reelvane" "$work/program/"
cp "$root"/samples/*.avi "$root"/samples/*.mov "$videos/"
printf '[Video1]\nVideo=%s\n[Video2]\nVideo=%s\n[Video4]\nVideo=%s\n' "$videos/testsrc.avi" \
  "$videos/smpte.mov" "$videos/life.mov" >"$work/program/RVDECK.INI"
printf '[MCIAVI]\nDefaultVideo=Window\n' >"$work/config/reelvane/WIN.INI"

start_xvfb 1024 768
start_program "$work/program/reelvane" "$videos" testsrc.avi
win=$(wait_for_window "Corvath Reelvane")
wait_for_picture "$win" "$work/shot.png" || fail "the sample did not play"
sleep 1.5
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool key --clearmodifiers alt+s # "Stop": the picture stands on a frame
sleep 0.5
import -window "$win" "$work/window.png"
# The window's design size: Xvfb has no window manager to maximise it.
convert "$work/window.png" -crop 640x480+0+0 +repage "$output"
echo "wrote $output"
