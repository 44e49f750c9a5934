#!/usr/bin/env bash
# "Save BMP" with another window over the picture, on a real X screen: the file holds the frame
# the panel shows, not the window that covers it (a screen copy would take the covering window).
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 clip=$2
start_xvfb 1024 768
copy_clip "$clip" videos/clip.avi
choose_window_mode
start_program "$binary" "$work/videos"
win=$(wait_for_window "Corvath Reelvane")
xdotool windowfocus --sync "$win" 2>/dev/null || xdotool windowfocus "$win"
xdotool key --clearmodifiers alt+n # "Play &Next": the first file of the list
wait_for_picture "$win" "$work/playing.png" || { cat "$work/program.log" >&2; fail "no picture"; }
xdotool key --clearmodifiers alt+s # "&Stop"

# The 160 x 120 picture stands at (228, 154) of the client area, under the 21-pixel menu bar.
wait_for_stand 160x120+228+175 "$work/frame.png" import -window "$win" ||
  fail "the picture did not come to a stand"

# A window of another program over the picture, clear of the "Save BMP" button above it.
eval "$(xdotool getwindowgeometry --shell "$win")"
xmessage -geometry "220x150+$((X + 200))+$((Y + 165))" -bg magenta -fg magenta -name cover \
  "covering the picture" >/dev/null 2>&1 &
cover_pid=$!
trap 'kill "$cover_pid" 2>/dev/null || true; cleanup' EXIT
covered=""
for _ in $(seq 50); do
  sleep 0.1
  import -window root "$work/covered.png"
  covered=$(pixel "$work/covered.png" $((X + 308)) $((Y + 235)))
  [ "$covered" = "255,0,255" ] && break
done
[ "$covered" = "255,0,255" ] || fail "the covering window did not appear over the picture"

xdotool mousemove --window "$win" 182 148 click 1 # "Save BMP"
dialog=$(wait_for_window "Enter file to save BMP as")
xdotool windowfocus --sync "$dialog" 2>/dev/null || xdotool windowfocus "$dialog"
xdotool type --delay 20 "$work/saved.bmp"
xdotool key Return
for _ in $(seq 50); do
  [ -s "$work/saved.bmp" ] && break
  sleep 0.1
done
[ -s "$work/saved.bmp" ] || { cat "$work/program.log" >&2; fail "no file was saved"; }
sleep 0.2 # the file is written in one piece; let it be closed

[ "$(identify -format '%wx%h' "$work/saved.bmp")" = "160x120" ] || fail "the file is not 160 x 120"
differing=$(compare -metric AE "$work/saved.bmp" "$work/frame.png" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "$differing pixels of the saved file differ from the frame in the panel"
echo "with a window covering the picture, Save BMP saved the frame the panel shows, pixel for pixel"
