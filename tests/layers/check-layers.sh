#!/usr/bin/env bash
# The program's includes run one way: handler files -> shell/Rvdeck.h -> widgets and rules ->
# platform. Prints every include that points up a floor and fails if there is one.
#   check-layers.sh SOURCE-DIR
#
# Every include line counts, however it is written: `#include`, `# include`, `#  include`,
# quoted or in angle brackets, and paths relative to the including file ("../shell/Rvdeck.h")
# as well as to the source root. Each is resolved to the file it names in the tree.
set -euo pipefail
cd "${1:?source directory}"

# The window's slices outside shell/: the only files there that may include the window.
handler_slices=(
  slots/SlotHandlers.cpp
  playback/OpenAndPresent.cpp playback/TransportHandlers.cpp playback/DisplayMode.cpp
  playback/SliderReadout.cpp playback/SliderPreview.cpp playback/KeySeeking.cpp
  playback/SoundHandlers.cpp
  capture/CaptureHandler.cpp
  browser/BrowserHandlers.cpp
)
folders='shell|slots|playback|capture|controls|browser|platform'

# normalise PATH: the path with "." and ".." taken out (it need not exist).
normalise() {
  local part out=()
  local IFS=/
  for part in $1; do
    case "$part" in
      '' | .) ;;
      ..) [ ${#out[@]} -gt 0 ] && unset 'out[${#out[@]}-1]' ;;
      *) out+=("$part") ;;
    esac
  done
  printf '%s' "${out[*]}"
}

is_slice() {
  local slice
  for slice in "${handler_slices[@]}"; do
    [ "$1" = "$slice" ] && return 0
  done
  return 1
}

# allowed FILE: the folders FILE may include from, as a regex alternation; empty for any.
allowed() {
  case "$1" in
    platform/*) echo 'platform' ;;
    controls/*) echo 'controls|platform' ;;
    shell/* | main.cpp) echo '' ;;
    *.cpp) is_slice "$1" && echo '' || echo 'slots|playback|capture|controls|browser|platform' ;;
    *) echo 'slots|playback|capture|controls|browser|platform' ;;
  esac
}

include_line='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
status=0
complain() {
  echo "$1:$2: $3"
  status=1
}

shopt -s globstar nullglob
for file in shell/** slots/** playback/** capture/** controls/** browser/** platform/** main.cpp; do
  case "$file" in *.h | *.cpp) ;; *) continue ;; esac
  [ -f "$file" ] || continue
  dir=$(dirname "$file")
  may=$(allowed "$file")
  # The browser's widgets know nothing of the window or the other subsystems' rules.
  case "$file" in browser/*) is_slice "$file" || may='browser|controls|platform' ;; esac
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    [[ $line =~ $include_line ]] || continue
    quote=${BASH_REMATCH[1]} name=${BASH_REMATCH[2]}
    case "$name" in
      gst/*)
        case "$file" in platform/gst/*) ;; *) complain "$file" $number "$line (GStreamer only in platform/gst)" ;; esac
        continue ;;
      SimpleIni.h)
        case "$file" in platform/*) ;; *) complain "$file" $number "$line (SimpleIni only in platform)" ;; esac
        continue ;;
    esac
    # The file it names: beside the including file first (quoted only), then from the root.
    target=
    if [ "$quote" = '"' ] && [ -f "$dir/$name" ]; then
      target=$(normalise "$dir/$name")
    elif [ -f "$name" ]; then
      target=$(normalise "$name")
    fi
    [ -n "$target" ] || continue # a system or library header
    [[ $target =~ ^($folders)/ ]] || continue
    to=${target%%/*}
    if [ "$to" = shell ] && [ "${file%%/*}" != shell ] && [ "$file" != main.cpp ] && ! is_slice "$file"; then
      complain "$file" $number "$line (only the window's handler slices include the window)"
    elif [ -n "$may" ] && ! [[ $to =~ ^($may)$ ]]; then
      complain "$file" $number "$line (may include only: ${may//|/ })"
    fi
  done <"$file"
done

[ $status -eq 0 ] && echo "includes run one way"
exit $status
