#!/usr/bin/env bash
# Makes a few short AVI and MOV clips in the given folder, once.
set -euo pipefail
dir=${1:-samples}
mkdir -p "$dir"
mk() { # name, ffmpeg args...
  local name=$1; shift
  [ -s "$dir/$name" ] || ffmpeg -loglevel error -y "$@" "$dir/$name"
}
mk testsrc.avi -f lavfi -i testsrc=size=320x240:rate=25:duration=6 \
  -f lavfi -i sine=frequency=440:duration=6 -c:v mjpeg -q:v 3 -c:a pcm_s16le -shortest
mk mandelbrot.avi -f lavfi -i mandelbrot=size=240x180:rate=15 -t 8 -c:v mjpeg -q:v 4
mk smpte.mov -f lavfi -i smptebars=size=320x240:rate=25:duration=5 \
  -f lavfi -i sine=frequency=660:duration=5 -c:v libx264 -pix_fmt yuv420p -c:a aac -shortest
mk life.mov -f lavfi -i life=size=160x120:rate=15:mold=10:ratio=0.2 -t 8 -c:v mjpeg -q:v 4 -pix_fmt yuvj420p
