#!/usr/bin/env bash
# The program's includes run one way: handler files -> shell/Rvdeck.h -> widgets -> platform.
# Prints every include that points up a floor and fails if there is one.
#   check-layers.sh SOURCE-DIR
set -euo pipefail
cd "${1:?source directory}"
status=0

# offending FILE-GLOB... -- ALLOWED-PREFIX...: quoted includes of the files that name a folder
# of the program other than the allowed ones.
check() {
  local files=() allowed=()
  while [ "$1" != "--" ]; do files+=("$1"); shift; done
  shift
  allowed=("$@")
  local pattern
  pattern=$(printf '|%s/' "${allowed[@]}")
  pattern="^#include \"(${pattern:1})"
  for file in "${files[@]}"; do
    [ -f "$file" ] || continue
    while IFS= read -r line; do
      if [[ $line =~ ^#include\ \"(shell|slots|playback|capture|controls|browser|platform)/ ]] &&
         ! [[ $line =~ $pattern ]]; then
        echo "$file: $line (may include only: ${allowed[*]})"
        status=1
      fi
    done < "$file"
  done
}

shopt -s globstar nullglob
# The platform floor stands on the system alone.
check platform/**/*.h platform/**/*.cpp -- platform
# Controls stand on the platform.
check controls/**/*.h controls/**/*.cpp -- controls platform
# The browser's widgets know nothing of the window; its handlers are a slice of the window.
browser_widgets=()
for file in browser/**/*.h browser/**/*.cpp; do
  [ "$file" = browser/BrowserHandlers.cpp ] || browser_widgets+=("$file")
done
check "${browser_widgets[@]}" -- browser controls platform
# No header below the window includes the window: only handler files (.cpp) do.
for file in slots/**/*.h playback/**/*.h capture/**/*.h; do
  if grep -Hn '^#include "shell/' "$file"; then
    status=1
  fi
done
# GStreamer stays behind the engine's facade.
for file in shell/** slots/** playback/** capture/** controls/** browser/** platform/**; do
  case "$file" in platform/gst/*) continue ;; esac
  [ -f "$file" ] || continue
  if grep -Hn '^#include <gst/' "$file"; then
    status=1
  fi
done

[ $status -eq 0 ] && echo "includes run one way"
exit $status
