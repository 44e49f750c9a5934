#!/usr/bin/env bash
# Starts the program on a file argument, as a file manager's "Open with" does: the browser
# shows the file's folder with the file highlighted, and the file plays in the panel.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 clip=$2
start_xvfb 1024 768
mkdir -p "$work/videos" "$work/elsewhere" "$work/config/reelvane"
cp "$clip" "$work/videos/first.avi"
cp "$clip" "$work/videos/second.avi"
printf '[MCIAVI]\nDefaultVideo=Window\n' >"$work/config/reelvane/WIN.INI"
# Started from another folder, on a relative name.
start_program "$binary" "$work/elsewhere" ../videos/second.avi
win=$(wait_for_window "Corvath Reelvane")
wait_for_picture "$win" "$work/shot.png" || fail "no picture in the panel"
grep -q "cannot open" "$work/program.log" && { cat "$work/program.log" >&2; fail "the clip did not open"; }
# second.avi, the list's second row, is highlighted; first.avi is not.
[ "$(list_row_colour "$work/shot.png" 0)" = "255,255,255" ] || fail "the first row is highlighted"
[ "$(list_row_colour "$work/shot.png" 1)" != "255,255,255" ] || fail "the file is not highlighted"
echo "started on ../videos/second.avi: highlighted in its folder and playing in the panel"
