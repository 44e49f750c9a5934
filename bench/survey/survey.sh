#!/usr/bin/env bash
# A survey of real video files: each is opened and played on the program's media device
# (survey_probe), and the frames it shows are set beside ffmpeg's decode of the same times.
#
#   survey.sh fetch DIR PACKAGE...   downloads the Debian packages (never installs them),
#                                    unpacks each into DIR/PACKAGE and lists the video files
#                                    in them into DIR/files.txt
#   survey.sh run PROBE OUT FILE...  surveys the files with the probe (build/bench/survey/
#                                    survey_probe of the build to survey); one line per file
#
# Find packages with video files by `apt-file search -x '\.(avi|mov|qt|mp4|m4v)$'`.
# A file plays right when it opens, both of its plays end normally, and every sampled frame
# matches ffmpeg's (PSNR of at least 30 dB against the frame at that time or one frame either
# side, which is within what the engines' different colour conversions and rounding give;
# a wrong or broken picture scores under 20). Files ffmpeg cannot decode either are marked so.
# Output: file | result | open's words or the frames' scores | plays.
set -euo pipefail

fetch() { # dir package...
  local dir=$1
  shift
  mkdir -p "$dir/debs"
  (cd "$dir/debs" && apt-get download -qq "$@")
  local deb
  for deb in "$dir"/debs/*.deb; do
    local package
    package=$(basename "$deb")
    package=${package%%_*}
    mkdir -p "$dir/$package"
    dpkg-deb -x "$deb" "$dir/$package"
  done
  find "$dir" -path "$dir/debs" -prune -o -type f -size +1k \
    \( -iname '*.avi' -o -iname '*.mov' -o -iname '*.qt' -o -iname '*.mp4' -o -iname '*.m4v' \) \
    -print | sort >"$dir/files.txt"
  wc -l <"$dir/files.txt"
}

# The PSNR of two pictures in dB ("inf" for equal ones), 0 when they cannot be compared.
psnr() {
  local value
  value=$(compare -metric PSNR "$1" "$2" null: 2>&1 || true)
  case $value in
    inf) echo 99 ;;
    [0-9]*) echo "${value%% *}" ;;
    *) echo 0 ;;
  esac
}

one() { # probe out file
  local probe=$1 file=$3
  local out
  out="$2/$(echo "$file" | md5sum | cut -c1-12)"
  mkdir -p "$out"
  "$probe" "$file" "$out" 5 >"$out/probe.txt" 2>/dev/null || true
  local open
  open=$(grep -m1 '^open ' "$out/probe.txt" | cut -d' ' -f2- || echo "crashed")
  local decodes=yes
  ffmpeg -nostdin -loglevel error -y -i "$file" -frames:v 1 "$out/ffmpeg-first.png" 2>/dev/null ||
    decodes=no
  [ -s "$out/ffmpeg-first.png" ] || decodes=no
  if [ "${open%% *}" != ok ]; then
    echo "$file | refused$([ $decodes = no ] && echo ', ffmpeg cannot decode it either') | ${open#refused } |"
    return
  fi
  if ! grep -q '^video yes' "$out/probe.txt"; then
    echo "$file | $([ $decodes = no ] && echo 'sound only' || echo 'fails: no picture') | | $(grep -E '^play' "$out/probe.txt" | cut -d' ' -f2- | tr '\n' ' ')"
    return
  fi
  local rate start avi=no
  case $file in *.avi | *.AVI) avi=yes ;; esac
  rate=$(ffprobe -v error -select_streams v:0 -show_entries stream=avg_frame_rate -of csv=p=0 "$file" | head -1)
  if [ -z "$rate" ] || [ "$rate" = 0/0 ]; then rate=25/1; fi
  start=$(ffprobe -v error -select_streams v:0 -show_entries stream=start_time -of csv=p=0 "$file" | head -1)
  case $start in [0-9]* | -[0-9]*) ;; *) start=0 ;; esac
  local scores="" worst=99 index position png
  while read -r _ index position png; do
    if [ "$png" = none ]; then
      scores="$scores none"
      worst=0
      continue
    fi
    local best=0 step
    for step in 0 -1 1; do
      # ffmpeg decodes from the start and keeps the first frame from that time on: a seek of
      # its own may land on a picture it cannot decode whole.
      local t
      if [ $avi = yes ]; then
        t=$(echo "scale=6; $start + ($position + $step) * ${rate#*/} / ${rate%/*} - 0.0005" | bc)
      else
        t=$(echo "scale=6; $start + $position / 1000 + $step * ${rate#*/} / ${rate%/*} - 0.0005" | bc)
      fi
      case $t in -*) t=0 ;; .*) t=0$t ;; esac
      rm -f "$out/ffmpeg-$index.png"
      # Without alpha: the device shows a transparent picture's colours alone.
      ffmpeg -nostdin -loglevel error -y -i "$file" -vf "select=gte(t\,$t)" -vsync 0 -frames:v 1 \
        -pix_fmt rgb24 "$out/ffmpeg-$index.png" 2>/dev/null || continue
      [ -s "$out/ffmpeg-$index.png" ] || continue
      local score
      score=$(psnr "$png" "$out/ffmpeg-$index.png")
      best=$(echo "if ($score > $best) $score else $best" | bc)
      [ "$(echo "$best >= 30" | bc)" = 1 ] && break
    done
    scores="$scores ${best%.*}"
    worst=$(echo "if ($best < $worst) $best else $worst" | bc)
  done < <(grep '^frame ' "$out/probe.txt")
  local plays
  plays=$(grep -E '^play' "$out/probe.txt" | cut -d' ' -f2- | tr '\n' ' ')
  local result="plays right"
  [ "$(echo "$worst >= 30" | bc)" = 1 ] || result="fails: pictures differ from ffmpeg's"
  [ "$plays" = "ok ok " ] || result="fails: a play did not end normally"
  [ $decodes = no ] && result="$result (ffmpeg cannot decode it)"
  echo "$file | $result | $(grep -m1 '^size ' "$out/probe.txt" | cut -d' ' -f2) dB:$scores | $plays"
}

case ${1:-} in
  fetch)
    shift
    fetch "$@"
    ;;
  run)
    probe=$2 out=$3
    shift 3
    mkdir -p "$out"
    export -f one psnr
    printf '%s\n' "$@" | xargs -d '\n' -P "$(($(nproc) > 8 ? 6 : 2))" -I{} bash -c 'one "$0" "$1" "$2"' "$probe" "$out" {}
    ;;
  *)
    echo "usage: $0 fetch DIR PACKAGE... | run PROBE OUT FILE..." >&2
    exit 2
    ;;
esac
