#!/usr/bin/env bash
# The program as a Wayland client in a weston session, driven by a real pointer and keyboard:
# the window and its picture, "Save BMP", a video dropped from another Wayland program, and an
# AVI presented full screen that Esc and a click each end.
#
# weston's headless backend has no seat, so nothing could press a key or a button there. This
# weston draws its output into a window of a private Xvfb instead, which gives it a seat whose
# input xdotool makes; the program itself sees only Wayland (no DISPLAY).
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 source_binary=$2 clip=$3
start_xvfb 1024 768
xdisplay=$DISPLAY
start_weston --backend=x11-backend.so --use-pixman --width=1024 --height=768
unset DISPLAY
x() { DISPLAY=$xdisplay "$@"; } # the X tools, on the screen that holds weston's output
shot() { x import -window root "$1"; }

copy_clip "$clip" videos/clip.avi dropped/b.avi
# 20 s of one green, so a presentation that ends is ended by the test, never by the clip.
ffmpeg -loglevel error -f lavfi -i color=c=0x20c040:size=160x120:rate=25:duration=20 \
  -c:v mjpeg -q:v 2 -pix_fmt yuvj420p "$work/dropped/long.avi"
choose_window_mode
export QT_QPA_PLATFORM=wayland
start_program "$binary" "$work/videos"

# The window opens maximised under weston's 32-pixel panel, inside Qt's own frame (3 pixels
# at the sides, a 30-pixel title bar) and under the 21-pixel menu bar: the client area starts
# at (3, 83) of the output.
ox=3 oy=83
on() { echo $((ox + $1)) $((oy + $2)); } # client x y -> output x y
colour() { pixel "$1" $(on "$2" "$3"); } # screenshot, client x y
green() { # screenshot output-x output-y: the long clip's green
  local r g b
  IFS=, read -r r g b <<<"$(pixel "$1" "$2" "$3")"
  [ "$g" -gt 150 ] && [ "$r" -lt 100 ] && [ "$b" -lt 100 ]
}
alive() { kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }; }

shown=""
for _ in $(seq 100); do
  alive
  shot "$work/window.png"
  # The black single border at the corner of the stored-video list, and the grey caption bar.
  [ "$(colour "$work/window.png" 0 0)" = "0,0,0" ] &&
    [ "$(colour "$work/window.png" 183 410)" = "128,128,128" ] && { shown=1; break; }
  sleep 0.1
done
[ -n "$shown" ] || { cat "$work/program.log" >&2; fail "the window is not where a maximised window stands"; }

# weston follows the X pointer by its moves: one move across the whole output puts both in the
# same corner, so every later position is the same for both.
x xdotool mousemove 1023 767
x xdotool mousemove 0 0
x xdotool mousemove $(on 60 330) click 1 # into the stored-video list: the window has the keys
x xdotool key alt+n                       # "Play &Next": clip.avi, the first of the list
playing=""
for _ in $(seq 50); do
  shot "$work/playing.png"
  c=$(colour "$work/playing.png" 308 264) # the picture's bottom strip
  [ "$c" != "192,192,192" ] && [ "$c" != "0,0,0" ] && { playing=1; break; }
  sleep 0.2
done
[ -n "$playing" ] || { cat "$work/program.log" >&2; fail "no picture in the panel"; }

# Save BMP: the file is the frame the panel shows, pixel for pixel.
x xdotool key alt+s # "&Stop"
wait_for_stand "160x120+$((ox + 228))+$((oy + 154))" "$work/frame.png" shot ||
  fail "the picture did not come to a stand"
x xdotool mousemove $(on 182 127) click 1 # "Save BMP"
dialog=""
for _ in $(seq 50); do
  sleep 0.2
  shot "$work/dialog.png"
  changed=$(compare -metric AE "$work/stand.png" "$work/dialog.png" null: 2>&1 || true)
  [ "${changed%%.*}" -gt 50000 ] 2>/dev/null && { dialog=1; break; }
done
[ -n "$dialog" ] || fail "no save dialog"
sleep 0.5 # the dialog's name box takes the keys once the compositor has activated it
x xdotool type --delay 20 "$work/saved.bmp"
x xdotool key Return
for _ in $(seq 50); do
  [ -s "$work/saved.bmp" ] && break
  sleep 0.1
done
[ -s "$work/saved.bmp" ] || { cat "$work/program.log" >&2; fail "Save BMP wrote no file"; }
sleep 0.2
[ "$(identify -format '%wx%h' "$work/saved.bmp")" = "160x120" ] || fail "the file is not 160 x 120"
differing=$(compare -metric AE "$work/saved.bmp" "$work/frame.png" null: 2>&1 || true)
[ "$differing" = "0" ] || fail "$differing pixels of the saved file differ from the frame in the panel"

# A drop from another Wayland program: the browser goes to the file's folder and plays it.
"$source_binary" "$work/dropped/b.avi" >"$work/source.log" 2>"$work/source.err" &
source_pid=$!
trap 'kill "$source_pid" 2>/dev/null || true; cleanup' EXIT
box=""
for _ in $(seq 50); do
  sleep 0.2
  shot "$work/source.png"
  box=$(convert "$work/source.png" -fill black +opaque '#FF00FF' -format '%@' info:)
  [[ $box =~ ^1[0-9][0-9]x[0-9]+\+ ]] && break # the source's 150 x 100 of magenta
  box=""
done
[ -n "$box" ] || fail "the drag source did not appear"
IFS='x+' read -r bw bh bx by <<<"$box"
# The drop lands on the picture panel, or below the browser where the source stands on it.
target=$(on 300 250)
read -r tx ty <<<"$target"
if [ "$tx" -ge "$bx" ] && [ "$tx" -lt $((bx + bw)) ] && [ "$ty" -ge "$by" ] && [ "$ty" -lt $((by + bh)) ]; then
  target=$(on 750 300)
fi
read -r tx ty <<<"$target"
x xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) mousedown 1
sleep 0.3
for step in 8 7 6 5 4 3 2 1 0; do
  x xdotool mousemove $((tx - step * 12)) $((ty - step * 2))
  sleep 0.1
done
sleep 0.3
x xdotool mouseup 1
for _ in $(seq 50); do
  grep -q . "$work/source.log" && break
  sleep 0.1
done
grep -qx dropped "$work/source.log" || { cat "$work/source.err" >&2; fail "the window did not take the drop"; }
sleep 0.5
kill "$source_pid" 2>/dev/null || true
highlighted=""
for _ in $(seq 50); do
  sleep 0.2
  shot "$work/dropped.png"
  # The file list's rows: b.avi first, highlighted; long.avi below it, not.
  [ "$(colour "$work/dropped.png" 615 197)" != "255,255,255" ] &&
    [ "$(colour "$work/dropped.png" 615 213)" = "255,255,255" ] && { highlighted=1; break; }
done
[ -n "$highlighted" ] || fail "the dropped b.avi is not highlighted in its folder"
grep -q "cannot open" "$work/program.log" && { cat "$work/program.log" >&2; fail "b.avi did not open"; }

# Full screen: the green clip covers the whole output, panel included, until Esc or a click.
x xdotool mousemove $(on 150 83) click 1 # " &Full Screen"
x xdotool key alt+n                       # "Play &Next": long.avi
full_screen() { # waits until the output is (1) or is not (0) all picture
  for _ in $(seq 50); do
    shot "$work/full.png"
    if green "$work/full.png" 600 10 && green "$work/full.png" 1000 760 && green "$work/full.png" 5 5; then
      [ "$1" = 1 ] && return 0
    else
      [ "$1" = 0 ] && return 0
    fi
    sleep 0.1
  done
  return 1
}
full_screen 1 || { cat "$work/program.log" >&2; fail "long.avi is not presented full screen"; }
x xdotool key Escape
full_screen 0 || fail "Esc did not end the full-screen presentation"
read -r px py <<<"$(on 308 214)"
green "$work/full.png" "$px" "$py" || fail "after Esc the stopped frame is not in the panel"
alive
x xdotool key alt+p # "&Play": on from the frame, full screen again
full_screen 1 || fail "Play did not present long.avi full screen again"
x xdotool mousemove 700 400 click 1
full_screen 0 || fail "a click did not end the full-screen presentation"
alive
echo "on Wayland: the window showed the picture, Save BMP saved the frame, a dropped video played," \
  "and Esc and a click each ended a full-screen presentation"
