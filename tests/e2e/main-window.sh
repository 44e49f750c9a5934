#!/usr/bin/env bash
# Starts the program on a real X screen, waits for the main window, checks it is maximised,
# plays a clip in the picture panel and keeps a screenshot of the window.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 clip=$2 screenshot=$3
start_xvfb 1024 768
copy_clip "$clip" videos/clip.avi
choose_window_mode
start_program "$binary" "$work/videos"
win=$(wait_for_window "Corvath Reelvane")
state=$(xprop -id "$win" _NET_WM_STATE)
echo "$state" | grep -q _NET_WM_STATE_MAXIMIZED_VERT || fail "not maximised: $state"
echo "$state" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "not maximised: $state"

xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool key --clearmodifiers alt+n # "Play &Next": the first file of the list
# The clip's 160 x 120 picture stands centred in the panel below the transport controls.
wait_for_picture "$win" "$screenshot" || fail "no picture in the panel"
grep -q "cannot open" "$work/program.log" && { cat "$work/program.log" >&2; fail "the clip did not open"; }
echo "main window $win is maximised and plays a clip; screenshot in $screenshot"
