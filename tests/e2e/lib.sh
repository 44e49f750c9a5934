# Shared steps of the end-to-end scripts: a private Xvfb, a private home, the program.
set -euo pipefail
work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${weston_pid:-}" ] && kill "$weston_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_xvfb() { # width height
  # -displayfd lets the server pick a free display itself, so end-to-end scripts that ctest
  # runs side by side never race for the same number. -noreset: by default the server resets
  # when its last client leaves (the xdpyinfo below, say), and a program that connects during
  # the reset is refused.
  Xvfb -displayfd 3 -noreset -screen 0 "${1}x${2}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  local n=""
  for _ in $(seq 100); do
    n=$(head -n1 "$work/display" 2>/dev/null || true)
    [ -n "$n" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.05
  done
  [ -n "$n" ] || { cat "$work/xvfb.log" >&2; fail "no Xvfb display could be started"; }
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdpyinfo >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  fail "Xvfb on $DISPLAY does not answer"
}

# A private weston, Wayland's reference compositor, with the given backend options; the
# programs started afterwards find it through WAYLAND_DISPLAY. Where weston cannot start at all
# (not installed, or it gives up at once) the script ends with 77, which ctest counts as a skip,
# and says why; everything after a started compositor passes or fails.
start_weston() { # weston options...
  command -v weston >/dev/null || { echo "SKIP: weston is not installed (packages.txt [test])"; exit 77; }
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  # No animations: a screenshot then shows a window as it stands, never half faded in or out.
  cat >"$work/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
  weston --socket=reelvane-wayland --config="$work/weston.ini" --log="$work/weston.log" "$@" \
    >/dev/null 2>&1 &
  weston_pid=$!
  for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/reelvane-wayland" ] && break
    kill -0 "$weston_pid" 2>/dev/null || break
    sleep 0.1
  done
  if ! kill -0 "$weston_pid" 2>/dev/null || ! [ -S "$XDG_RUNTIME_DIR/reelvane-wayland" ]; then
    tail -n 5 "$work/weston.log" 2>/dev/null || true
    echo "SKIP: weston $* could not start"
    exit 77
  fi
  export WAYLAND_DISPLAY=reelvane-wayland
}

start_program() { # binary, directory to start in, arguments for the program...
  local binary=$1 dir=$2
  shift 2
  export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  (cd "$dir" && exec "$binary" "$@") >"$work/program.log" 2>&1 &
  app_pid=$!
}

# Copies CLIP to each PATH under the test's folder, making the folders.
copy_clip() { # clip path...
  local clip=$1 path
  shift
  for path in "$@"; do
    mkdir -p "$(dirname "$work/$path")"
    cp "$clip" "$work/$path"
  done
}

# WIN.INI choosing "Window": AVI files play in the picture panel.
choose_window_mode() {
  mkdir -p "$work/config/reelvane"
  printf '[MCIAVI]\nDefaultVideo=Window\n' >"$work/config/reelvane/WIN.INI"
}

pixel() { # screenshot x y -> "r,g,b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

# The file list's rows in a screenshot of the main window: the list stands at (496, 208) of
# the window (under the 21-pixel menu bar), 129 wide, rows of 16 inside its 2-pixel frame.
# Prints the colour at the right end of row N, clear of the name.
list_row_colour() { # screenshot row
  pixel "$1" 615 $((208 + 2 + 16 * $2 + 8))
}

# Takes screenshots of window W into FILE until the clip's picture stands in the panel (its
# bottom strip is a colour, the empty panel button-face grey, a window not painted yet black),
# for up to 10 s: a loaded or sanitizer-built program takes longer to open and paint than a
# fixed pause allows.
wait_for_picture() { # window screenshot
  local colour
  for _ in $(seq 50); do
    import -window "$1" "$2"
    colour=$(pixel "$2" 308 285)
    [ "$colour" != "192,192,192" ] && [ "$colour" != "0,0,0" ] && return 0
    sleep 0.2
  done
  return 1
}

# Takes screenshots with SHOT-COMMAND (which adds the file to write) and crops the picture
# CROP (WxH+X+Y) out of each into FILE, until two in a row agree: the video stands on its frame.
# The last whole screenshot stays in $work/stand.png.
wait_for_stand() { # crop file shot-command...
  local crop=$1 out=$2 previous="" current=""
  shift 2
  for _ in $(seq 50); do
    sleep 0.2
    "$@" "$work/stand.png"
    convert "$work/stand.png" -crop "$crop" +repage "$out"
    current=$(identify -format '%#' "$out")
    [ "$current" = "$previous" ] && return 0
    previous=$current
  done
  return 1
}

wait_for_window() { # title -> prints the window id
  local id
  for _ in $(seq 100); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$app_pid" 2>/dev/null || { cat "$work/program.log" >&2; fail "the program ended"; }
    sleep 0.1
  done
  fail "no window titled '$1'"
}
