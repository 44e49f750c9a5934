#!/usr/bin/env bash
# Drops a video on the main window by real X drag-and-drop (XDND), from a small Qt window that
# stands in for a file manager: the browser goes to the file's folder, highlights the file and
# plays it in the panel.
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
binary=$1 source_binary=$2 clip=$3
start_xvfb 1024 768
mkdir -p "$work/videos" "$work/dropped" "$work/config/reelvane"
cp "$clip" "$work/videos/clip.avi"
cp "$clip" "$work/dropped/a.avi"
cp "$clip" "$work/dropped/b.avi"
printf '[MCIAVI]\nDefaultVideo=Window\n' >"$work/config/reelvane/WIN.INI"
start_program "$binary" "$work/videos"
win=$(wait_for_window "Corvath Reelvane")

"$source_binary" "$work/dropped/b.avi" >"$work/source.log" 2>"$work/source.err" &
source_pid=$!
trap 'kill "$source_pid" 2>/dev/null || true; cleanup' EXIT
src=""
for _ in $(seq 100); do
  src=$(xdotool search --onlyvisible --name "^Drag source\$" 2>/dev/null | head -n1 || true)
  [ -n "$src" ] && break
  sleep 0.1
done
[ -n "$src" ] || fail "the drag source did not appear"

# Press in the source, travel in steps onto the picture panel, release there.
xdotool mousemove --window "$src" 75 50 mousedown 1
sleep 0.3
for step in 0 1 2 3 4 5 6 7 8; do
  xdotool mousemove --window "$win" $((200 + step * 12)) $((300 + step * 2))
  sleep 0.1
done
sleep 0.3
xdotool mouseup 1
for _ in $(seq 50); do
  grep -q . "$work/source.log" && break
  sleep 0.1
done
grep -qx dropped "$work/source.log" || { cat "$work/source.log" >&2; fail "the window did not take the drop"; }

wait_for_picture "$win" "$work/shot.png" || { cat "$work/program.log" >&2; fail "no picture in the panel"; }
grep -q "cannot open" "$work/program.log" && { cat "$work/program.log" >&2; fail "the clip did not open"; }
[ "$(list_row_colour "$work/shot.png" 1)" != "255,255,255" ] || fail "b.avi is not highlighted"
[ "$(list_row_colour "$work/shot.png" 0)" = "255,255,255" ] || fail "a.avi is highlighted"
echo "b.avi dropped by XDND: highlighted in its folder and playing in the panel"
