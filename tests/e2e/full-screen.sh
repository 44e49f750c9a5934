#!/usr/bin/env bash
# Plays an AVI with "Full Screen" chosen on a real X screen: the picture's window covers the
# whole screen, and Esc stops it and gives the main window back, with the stopped frame in the
# picture panel. A frame step ("." key) keeps the window away and moves the frame in the panel.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 clip=$2
start_xvfb 800 600
mkdir -p "$work/videos"
cp "$clip" "$work/videos/clip.avi"
start_program "$binary" "$work/videos"
main=$(wait_for_window "Corvath Reelvane")
xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
# No WIN.INI yet, so "Full Screen" is chosen; "Play &Next" plays the first file of the list.
xdotool key --clearmodifiers alt+n

covering=""
for _ in $(seq 100); do
  for id in $(xdotool search --onlyvisible --name "^Reelvane\$" 2>/dev/null); do
    geometry=$(xdotool getwindowgeometry "$id")
    if echo "$geometry" | grep -q "Position: 0,0" && echo "$geometry" | grep -q "Geometry: 800x600"; then
      covering=$id
    fi
  done
  [ -n "$covering" ] && break
  sleep 0.1
done
[ -n "$covering" ] || { cat "$work/program.log" >&2; fail "no full-screen picture window"; }
sleep 0.5
import -window root "$work/full.png"
# The bottom strip of the frame (a colour, never black) fills the bottom of the screen.
centre=$(convert "$work/full.png" -format '%[fx:int(255*p{400,560}.r)],%[fx:int(255*p{400,560}.g)],%[fx:int(255*p{400,560}.b)]' info:)
[ "$centre" != "0,0,0" ] || fail "the full-screen window shows no picture"

xdotool windowfocus --sync "$covering" 2>/dev/null || xdotool windowfocus "$covering"
xdotool key --clearmodifiers Escape
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "^Reelvane\$" 2>/dev/null | grep -qx "$covering" || break
  sleep 0.1
done
xdotool search --onlyvisible --name "^Reelvane\$" 2>/dev/null | grep -qx "$covering" &&
  fail "Esc did not hide the full-screen window"
xdotool search --onlyvisible --name "^Corvath Reelvane\$" | grep -qx "$main" || fail "main window gone"

# The stopped frame stands in the panel: the bottom strip of the picture is a colour that
# changes from frame to frame, where the empty panel is button-face grey.
wait_for_picture "$main" "$work/main.png" || fail "no stopped frame in the panel"
stopped=$(pixel "$work/main.png" 308 285)

xdotool windowfocus --sync "$main" 2>/dev/null || xdotool windowfocus "$main"
xdotool key --clearmodifiers period
stepped=$stopped
for _ in $(seq 50); do
  sleep 0.2
  import -window "$main" "$work/main.png"
  stepped=$(pixel "$work/main.png" 308 285)
  [ "$stepped" != "$stopped" ] && break
done
[ "$stepped" != "$stopped" ] || fail "the frame step did not move the frame in the panel"
[ "$stepped" != "192,192,192" ] || fail "no frame in the panel after a step"
sleep 0.5
xdotool search --onlyvisible --name "^Reelvane\$" 2>/dev/null | grep -qx "$covering" &&
  fail "a frame step brought the full-screen window back"
echo "full-screen window $covering covered the screen; Esc returned to the main window with" \
  "the frame in the panel, and a frame step kept it there"
