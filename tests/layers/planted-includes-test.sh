#!/usr/bin/env bash
# check-layers.sh proves itself: on a copy of the tree it passes, and each include planted
# below, one at a time, makes it fail and name the file it was planted in.
#   planted-includes-test.sh SOURCE-DIR
set -euo pipefail
source=$(cd "${1:?source directory}" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$source"/{shell,slots,playback,capture,controls,browser,platform} "$source/main.cpp" "$work/"
"$here/check-layers.sh" "$work" >/dev/null || { echo "FAIL: the copy of the tree does not pass"; exit 1; }

# file | the line planted at its top
planted=(
  'slots/SlotRules.cpp|#include "shell/Rvdeck.h"'
  'controls/Slider.cpp|#include "../shell/Rvdeck.h"'
  'playback/PlaybackRules.h|# include "shell/Rvdeck.h"'
  'capture/BmpWriter.cpp|  #  include <shell/Rvdeck.h>'
  'platform/Colors.cpp|#include "browser/FileListBox.h"'
  'platform/gst/Engine.cpp|#include "../../controls/Slider.h"'
  'browser/FileListBox.cpp|#include "slots/SlotRules.h"'
  'playback/PlaybackRules.cpp|#include <gst/gst.h>'
  'slots/SlotRules.cpp|#include <SimpleIni.h>'
)
failures=0
for case in "${planted[@]}"; do
  file=${case%%|*} line=${case#*|}
  cp "$work/$file" "$work/$file.kept"
  { printf '%s\n' "$line"; cat "$work/$file.kept"; } >"$work/$file"
  if output=$("$here/check-layers.sh" "$work" 2>&1); then
    echo "FAIL: not caught: '$line' in $file"
    failures=$((failures + 1))
  elif ! grep -q "^$file:1: " <<<"$output"; then
    echo "FAIL: '$line' in $file caught, but not named: $output"
    failures=$((failures + 1))
  fi
  mv "$work/$file.kept" "$work/$file"
done
[ $failures -eq 0 ] && echo "every planted include was caught"
exit $((failures > 0))
