#!/usr/bin/env bash
# Starts the program on a real X screen, waits for the main window, checks it is maximised and
# keeps a screenshot of it.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 screenshot=$2
start_xvfb 1024 768
start_program "$binary" "$work"
win=$(wait_for_window "Corvath Reelvane")
state=$(xprop -id "$win" _NET_WM_STATE)
echo "$state" | grep -q _NET_WM_STATE_MAXIMIZED_VERT || fail "not maximised: $state"
echo "$state" | grep -q _NET_WM_STATE_MAXIMIZED_HORZ || fail "not maximised: $state"
sleep 0.5
import -window root "$screenshot"
echo "main window $win is maximised; screenshot in $screenshot"
