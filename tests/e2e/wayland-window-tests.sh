#!/usr/bin/env bash
# Runs window tests of the program on Qt's Wayland platform, in a private headless weston: the
# real main window and engine, as a Wayland client instead of on the offscreen platform.
#   wayland-window-tests.sh TEST-BINARY [gtest options...]
. "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
tests=$1
shift
start_weston --backend=headless-backend.so --use-pixman --width=1024 --height=768
export HOME="$work/home"
mkdir -p "$HOME"
# The headless compositor has no seat (no keyboard, no pointer): the tests drive the window
# with Qt's own test events. Qt 6.4's Wayland text input then crashes as soon as a text field
# takes the focus (it asks the missing seat), so the simple compose input method stands in.
# Under the sanitizers, leaks are not looked for here: Qt 6.4's Wayland plugin leaves its
# display's objects at exit, and plugins it unloads leave leaks that name no library to
# suppress. The same tests look for leaks on the offscreen platform; here ASan and UBSan watch.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
QT_QPA_PLATFORM=wayland QT_IM_MODULE=compose QT_ENABLE_HIGHDPI_SCALING=0 QT_SCALE_FACTOR=1 \
  QT_FONT_DPI=96 "$tests" "$@" 2>&1 | tee "$work/tests.log"
# A filter that no longer selects any test would pass with nothing run.
grep -q '^\[  PASSED  \] [1-9]' "$work/tests.log" || fail "no test passed"
