#!/usr/bin/env bash
# Generates the test clips into the given folder; clips already there are kept.
#   make-clips.sh DIR           the small clips the device tests use
#   make-clips.sh DIR --bench   only the benchmarks' clips (h264-1080p.mov, h264-aac.mov,
#                               h264-mute.mov)
#
# Every picture carries its own frame number: the top 160x96 is a 5x3 grid of 32x32 cells,
# cell 0 always white, cell 1 always black, cells 2..14 the bits 0..12 of the frame number
# (white = 1). Large black and white cells survive every lossy codec used here. The bottom
# strip is a colour that changes from frame to frame. tests/support/FrameCode reads it back.
#
# Clips (160x120, 25 fps, 50 frames = 2 s unless noted):
#   mjpeg.avi        Motion JPEG in AVI
#   cinepak.avi      Cinepak in AVI
#   msvideo1.avi     Microsoft Video 1 in AVI
#   raw.avi          uncompressed BGR in AVI
#   sound.avi        Motion JPEG with 16-bit PCM sound
#   audio-only.avi   PCM sound only, no picture
#   h264.mov         H.264 in QuickTime, GOP 12 (a step back crosses a keyframe)
#   mjpeg.mov        Motion JPEG in QuickTime
#   empty.avi        zero bytes
#   text.avi         a text file
#   truncated.avi    the first part of mjpeg.avi
#   nodecoder.avi    mjpeg.avi with its video fourcc changed to one nothing decodes
#   playlist.avi     an HLS playlist pointing at a local web address
#   page.avi         a web page
#   vga.avi          Motion JPEG at 640x480: taller than the picture panel
#   wide.avi         Motion JPEG at 720x180: wider than the picture panel
#   gap.avi          Motion JPEG in AVI, 1 s of pictures, 6 s stored as empty chunks (as screen
#                    and webcam recorders write a stretch without change), 1 s of pictures
#   held.mov         Motion JPEG in QuickTime, 1 s of pictures, one held for 6 s, 1 s more
#   late-start.mov   mjpeg.mov behind an edit list that begins with 5 s of nothing
#   sound-long.mov   6 s of 16-bit PCM sound, no picture
#   h264-720p.mov    h264.mov's picture at 1280x720 with B-frames: big enough that its decoder
#                    opens with more threads than it plays with
#   one-keyframe.avi 1920x1080 H.264 in AVI, 100 frames of which only the first is a keyframe
#   front-index.mov  mjpeg.mov with its index (the movie atom) before the pictures, as files
#                    made for streaming have it: a copy cut short still opens
#   short-picture.mov Motion JPEG for 1 s beside 2 s of PCM sound: a complete picture track
#                    shorter than the movie
#   portrait.mov     H.264 stored on its side at 568x320 with a phone's display matrix (turn a
#                    quarter clockwise): upright 320x568, taller than the picture panel
#   long.avi         Motion JPEG, 5 fps, 650 frames = 130 s: long enough to seek by minutes
#   long.mov         the same picture as H.264 in QuickTime, a keyframe every 10 frames
#   h264.mp4         h264.mov's picture in an MP4 file: a kind the browser does not list
#   mjpeg.mkv        mjpeg.avi's picture in a Matroska file (not listed either)
#   vp8.webm         VP8 in WebM (not listed either)
#   h264-1080p.mov   (--bench) 1920x1080 H.264, GOP 12, 100 frames
#   h264-1080p.avi   (--bench) the same picture as an AVI, 125 frames
#   h264-aac.mov     (--bench) 568x320 H.264 (a keyframe a second) with AAC stereo sound,
#                    10 s, as trailers come
#   h264-mute.mov    (--bench) the same file without its sound track
set -euo pipefail
dir=$1
bench=${2:-}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$dir"
cd "$dir"
. "$here/clip-common.sh"
source_args=(-f lavfi -i "color=black:size=160x120:rate=25:duration=2,format=rgb24,$pattern")

if [ "$bench" = "--bench" ]; then
  mk h264-1080p.mov -f lavfi \
    -i "color=black:size=160x120:rate=25:duration=4,format=rgb24,$pattern,scale=1920:1080:flags=neighbor,noise=alls=12:allf=t" \
    -c:v libx264 -preset veryfast -crf 20 -g 12 -keyint_min 12 -sc_threshold 0 -pix_fmt yuv420p
  mk h264-1080p.avi -f lavfi \
    -i "color=black:size=160x120:rate=25:duration=5,format=rgb24,$pattern,scale=1920:1080:flags=neighbor,noise=alls=12:allf=t" \
    -c:v libx264 -preset veryfast -crf 20 -g 12 -keyint_min 12 -sc_threshold 0 -pix_fmt yuv420p
  mk h264-aac.mov -f lavfi \
    -i "color=black:size=160x120:rate=25:duration=10,format=rgb24,$pattern,scale=568:320:flags=neighbor" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=10" -ac 2 \
    -c:v libx264 -preset medium -crf 21 -g 25 -pix_fmt yuv420p -c:a aac -b:a 128k
  made_from h264-mute.mov h264-aac.mov && mk h264-mute.mov -i h264-aac.mov -map 0:v -c copy
  exit 0
fi

mk mjpeg.avi "${source_args[@]}" -c:v mjpeg -q:v 2 -pix_fmt yuvj420p
mk cinepak.avi "${source_args[@]}" -c:v cinepak
mk msvideo1.avi "${source_args[@]}" -c:v msvideo1
mk raw.avi "${source_args[@]}" -c:v rawvideo -pix_fmt bgr24
mk sound.avi "${source_args[@]}" -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 \
  -c:v mjpeg -q:v 2 -pix_fmt yuvj420p -c:a pcm_s16le
mk audio-only.avi -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 -c:a pcm_s16le
mk h264.mov "${source_args[@]}" -c:v libx264 -preset veryfast -crf 18 -g 12 -keyint_min 12 \
  -sc_threshold 0 -pix_fmt yuv420p
mk mjpeg.mov "${source_args[@]}" -c:v mjpeg -q:v 2 -pix_fmt yuvj420p
# Larger pictures: the same frames blown up with whole pixels, so the code still reads.
# Plays in which nothing new comes for longer than the stall bound, though nothing is stuck.
gap_pts="setpts='if(gte(N,25),PTS+6/TB,PTS)'"
mk gap.avi "${source_args[@]}" -vf "$gap_pts" -fps_mode passthrough -c:v mjpeg -q:v 2 \
  -pix_fmt yuvj420p
mk held.mov "${source_args[@]}" -vf "$gap_pts" -fps_mode passthrough -c:v mjpeg -q:v 2 \
  -pix_fmt yuvj420p
made_from late-start.mov mjpeg.mov && mk late-start.mov -itsoffset 5 -i mjpeg.mov -c copy
mk sound-long.mov -f lavfi -i sine=frequency=440:sample_rate=22050:duration=6 -c:a pcm_s16le
mk one-keyframe.avi -f lavfi \
  -i "color=black:size=160x120:rate=25:duration=4,format=rgb24,$pattern,scale=1920:1080:flags=neighbor,noise=alls=12:allf=t" \
  -c:v libx264 -preset ultrafast -crf 20 -x264-params keyint=infinite:scenecut=0 -pix_fmt yuv420p
made_from front-index.mov mjpeg.mov && mk front-index.mov -i mjpeg.mov -c copy -movflags +faststart
mk short-picture.mov -f lavfi \
  -i "color=black:size=160x120:rate=25:duration=1,format=rgb24,$pattern" \
  -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 -c:v mjpeg -q:v 2 \
  -pix_fmt yuvj420p -c:a pcm_s16le
mk h264-720p.mov "${source_args[@]}" -vf scale=1280:720:flags=neighbor -c:v libx264 \
  -preset veryfast -crf 20 -g 12 -keyint_min 12 -sc_threshold 0 -bf 2 -x264-params b-adapt=0 \
  -pix_fmt yuv420p
mk vga.avi "${source_args[@]}" -vf scale=640:480:flags=neighbor -c:v mjpeg -q:v 3 -pix_fmt yuvj420p
mk wide.avi "${source_args[@]}" -vf scale=720:180:flags=neighbor -c:v mjpeg -q:v 3 -pix_fmt yuvj420p
# This ffmpeg writes the display matrix only when it copies a stream; rotate=270 turns the shown
# picture three quarters anticlockwise, so the picture is stored a quarter anticlockwise.
mk portrait-stored.mov "${source_args[@]}" -vf scale=320:568:flags=neighbor,transpose=cclock \
  -c:v libx264 -preset veryfast -crf 20 -g 12 -pix_fmt yuv420p
made_from portrait.mov portrait-stored.mov &&
  mk portrait.mov -i portrait-stored.mov -c copy -metadata:s:v:0 rotate=270
# Long clips at a low rate, so they stay small: seconds and minutes to seek through.
long_args=(-f lavfi -i "color=black:size=160x120:rate=5:duration=130,format=rgb24,$pattern")
mk long.avi "${long_args[@]}" -c:v mjpeg -q:v 4 -pix_fmt yuvj420p
mk long.mov "${long_args[@]}" -c:v libx264 -preset veryfast -crf 23 -g 10 -keyint_min 10 \
  -sc_threshold 0 -pix_fmt yuv420p
# Kinds of file the browser does not list, which play when handed over from outside.
made_from h264.mp4 h264.mov && mk h264.mp4 -i h264.mov -c copy
made_from mjpeg.mkv mjpeg.avi && mk mjpeg.mkv -i mjpeg.avi -c copy
mk vp8.webm "${source_args[@]}" -c:v libvpx -b:v 200k -deadline realtime -pix_fmt yuv420p

[ -e empty.avi ] || : >empty.avi
[ -s text.avi ] || printf 'This is not a video.\nJust some text in a file named .avi\n' >text.avi
derived truncated.avi mjpeg.avi head -c 20000
derived nodecoder.avi mjpeg.avi perl -0777 -pe 's/MJPG/QZXW/g'
[ -s page.avi ] || printf '<!DOCTYPE html>\n<html><head><title>A video</title></head></html>\n' >page.avi
[ -s playlist.avi ] || cat >playlist.avi <<'PLAYLIST'
#EXTM3U
#EXT-X-VERSION:3
#EXT-X-TARGETDURATION:2
#EXT-X-MEDIA-SEQUENCE:0
#EXTINF:2.0,
http://127.0.0.1:9/segment0.ts
#EXT-X-ENDLIST
PLAYLIST
# The build's stamp only once every clip is made, so that a later build tries the others again.
all_made .clips-stamp
