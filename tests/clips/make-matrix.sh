#!/usr/bin/env bash
# Generates the codec and container matrix into the given folder; clips already there are
# kept. One clip per case: each codec in AVI and in MOV as the format allows, each sound
# codec under a small picture, and files whose structure has tripped players up (a still
# image as the first track, the picture not first, no index, a codec nothing decodes, ...).
#   make-matrix.sh DIR
#
# Every clip is 1 s at 25 fps (25 frames) of the frame code of clip-common.sh (160x120, or
# scaled where the codec needs another size), with 1 s of 440 Hz sound where it has sound.
# tests/device/CodecMatrixTest.cpp holds what each clip must do.
set -euo pipefail
dir=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
mkdir -p "$dir"
cd "$dir"

. "$here/clip-common.sh"
picture() { # [WIDTHxHEIGHT]: the frame code as an ffmpeg input, scaled when a size is given
  local scale=
  [ -n "${1:-}" ] && scale=",scale=${1/x/:}:flags=neighbor"
  echo "color=black:size=160x120:rate=25:duration=1,format=rgb24,$pattern$scale"
}
video=(-f lavfi -i "$(picture)")
sound=(-f lavfi -i sine=frequency=440:sample_rate=22050:duration=1)
# A codec that skips blocks unchanged since the previous frame, yet marks every frame a key
# frame (ffmpeg's rpza), seeks wrongly on a still background: a little noise that
# changes every frame leaves it no block to skip. The code cells stay clearly black or white.
# Debian 12's ffmpeg 5.1.9 writes past the end of a frame buffer encoding rpza at 160x120 (and
# aborts, "malloc_consolidate(): invalid chunk size"); at 176x144 and 192x240 it encodes cleanly
# under valgrind, so the rpza clips use those sizes.
noisy() { # WIDTHxHEIGHT
  echo "$(picture "$1"),noise=alls=12:allf=t"
}
# In AVI, MP3 and AAC priming would shift the picture by two empty chunks: keep the picture
# at its own time.
avi_sound=(-avoid_negative_ts disabled)

windows_avi() { # name, cram|rle8|raw8|rgb565, pixel format: a picture ffmpeg cannot write
  [ -s "$1" ] && return 0
  make_into "$1" "ffmpeg $(ffmpeg_version) into windows-avi.pl" bash -c \
    'set -o pipefail; ffmpeg -nostdin -loglevel error -f lavfi -i "$1" -f rawvideo -pix_fmt "$5" - |
       perl "$2" "$3" 160 120 25 "$4"' _ "$(picture)" "$here/windows-avi.pl" "$2" "$1.tmp.avi" "$3"
}
palette_mov() { # name, depth: Animation at a palette depth ffmpeg cannot write
  [ -s "$1" ] && return 0
  make_into "$1" "ffmpeg $(ffmpeg_version) into palette-mov.pl" bash -c \
    'set -o pipefail; ffmpeg -nostdin -loglevel error -f lavfi -i "$1" -f rawvideo -pix_fmt gray - |
       perl "$2" "$3" 160 120 25 "$4"' _ "$(picture)" "$here/palette-mov.pl" "$2" "$1.tmp.mov"
}
patched() { # name, source, perl substitution: a copy of source with bytes replaced
  derived "$1" "$2" perl -0777 -pe "$3"
  if [ -s "$1" ] && cmp -s "$1" "$2"; then
    rm -f "$1"
    not_made "$1" "patching $2 changed nothing: this ffmpeg writes it otherwise"
  fi
}

# Pictures in AVI.
mk avi-cinepak.avi "${video[@]}" -c:v cinepak
mk avi-msvideo1-16.avi "${video[@]}" -c:v msvideo1
windows_avi avi-msvideo1-8.avi cram gray
windows_avi avi-msrle-8.avi rle8 gray
mk avi-mjpeg.avi "${video[@]}" -c:v mjpeg -q:v 3 -pix_fmt yuvj420p
mk avi-mpeg4.avi "${video[@]}" -c:v mpeg4 -q:v 3 -g 12
# B-frames in closed groups of pictures, as Xvid writes them by default.
mk avi-xvid.avi "${video[@]}" -c:v mpeg4 -q:v 3 -g 12 -bf 2 -flags +cgop -sc_threshold 1000000000 -tag:v XVID
mk avi-msmpeg4v2.avi "${video[@]}" -c:v msmpeg4v2 -q:v 3 -g 12
mk avi-msmpeg4v3.avi "${video[@]}" -c:v msmpeg4 -q:v 3 -g 12
mk avi-divx3.avi "${video[@]}" -c:v msmpeg4 -q:v 3 -g 12 -tag:v DIV3
mk avi-h263.avi -f lavfi -i "$(picture 176x144)" -c:v h263 -q:v 3 -g 12
mk avi-h264.avi "${video[@]}" -c:v libx264 -preset veryfast -crf 18 -g 12 -pix_fmt yuv420p
# H.264 under the other fourccs ffmpeg writes it with: encoders', cameras', capture cards'.
for tag in h264 X264 x264 avc1 AVC1 DAVC SMV2 VSSH Q264 V264 GAVC UMSV tshd; do
  mk "avi-h264-$tag.avi" "${video[@]}" -c:v libx264 -preset veryfast -crf 18 -g 12 \
    -pix_fmt yuv420p -tag:v "$tag"
done
mk avi-hevc.avi "${video[@]}" -c:v libx265 -preset veryfast -crf 20 -g 12 -pix_fmt yuv420p \
  -x265-params log-level=error:open-gop=0 -tag:v HEVC
mk avi-vp8.avi "${video[@]}" -c:v libvpx -b:v 1M -g 12
mk avi-vp9.avi "${video[@]}" -c:v libvpx-vp9 -b:v 1M -g 12
mk avi-ffv1.avi "${video[@]}" -c:v ffv1
mk avi-huffyuv.avi "${video[@]}" -c:v huffyuv -pix_fmt yuv422p
mk avi-utvideo.avi "${video[@]}" -c:v utvideo
mk avi-utvideo-420.avi "${video[@]}" -c:v utvideo -pix_fmt yuv420p
mk avi-magicyuv.avi "${video[@]}" -c:v magicyuv
# ATI VCR2: MPEG-1 pictures, which its decoder reads by the fourcc.
mk avi-vcr2.avi "${video[@]}" -c:v mpeg1video -q:v 3 -g 1 -tag:v VCR2
mk avi-dvvideo.avi -f lavfi -i "$(picture 720x576)" -c:v dvvideo -pix_fmt yuv420p
mk avi-png.avi "${video[@]}" -c:v png
mk avi-raw-bgr24.avi "${video[@]}" -c:v rawvideo -pix_fmt bgr24
mk avi-raw-pal8.avi "${video[@]}" -c:v rawvideo -pix_fmt pal8
mk avi-raw-rgb555.avi "${video[@]}" -c:v rawvideo -pix_fmt rgb555le
# ffmpeg stores these top row first; Windows stored them bottom first, with bit fields for
# 16-bit 5-6-5 and palette changes among the pictures.
windows_avi avi-raw-rgb565.avi rgb565 rgb565le
windows_avi avi-raw-8-palette-change.avi raw8 gray
# A palette of its own for every picture, each a palette change chunk.
mk avi-raw-pal8-palettes.avi -f lavfi \
  -i "$(picture),split[a][b];[a]palettegen=stats_mode=single:max_colors=16[p];[b][p]paletteuse=new=1" \
  -c:v rawvideo -pix_fmt pal8

# Pictures in MOV.
mk mov-cinepak.mov "${video[@]}" -c:v cinepak
# 256-colour Cinepak with the colour table in the sample description.
mk mov-cinepak-grey.mov "${video[@]}" -c:v cinepak -pix_fmt gray
derived mov-cinepak-8.mov mov-cinepak-grey.mov perl "$here/qt-palette.pl"
mk mov-smc.mov "${video[@]}" -c:v smc -pix_fmt pal8
mk mov-rpza.mov -f lavfi -i "$(noisy 176x144)" -c:v rpza
mk mov-qtrle-16.mov "${video[@]}" -c:v qtrle -pix_fmt rgb555be
mk mov-qtrle-24.mov "${video[@]}" -c:v qtrle -pix_fmt rgb24
mk mov-qtrle-32.mov "${video[@]}" -c:v qtrle -pix_fmt argb
mk mov-qtrle-gray.mov "${video[@]}" -c:v qtrle -pix_fmt gray
for depth in 1 2 4 8; do
  palette_mov "mov-qtrle-$depth.mov" "$depth"
done
mk mov-svq1.mov "${video[@]}" -c:v svq1 -q:v 3
mk mov-mjpeg.mov "${video[@]}" -c:v mjpeg -q:v 3 -pix_fmt yuvj420p
mk mov-mpeg4.mov "${video[@]}" -c:v mpeg4 -q:v 3 -g 12 -bf 2
mk mov-h263.mov -f lavfi -i "$(picture 176x144)" -c:v h263 -q:v 3 -g 12
mk mov-h264.mov "${video[@]}" -c:v libx264 -preset veryfast -crf 18 -g 12 -pix_fmt yuv420p
# 'avc3' sample entries: the parameter sets in the stream, not in the sample description.
mk mov-h264-avc3.mov "${video[@]}" -c:v libx264 -preset veryfast -crf 18 -g 12 -pix_fmt yuv420p \
  -tag:v avc3
# Fragmented, as screen recorders write: the movie's length is in its fragments alone.
mk mov-h264-fragmented.mov "${video[@]}" -c:v libx264 -preset veryfast -crf 18 -g 12 -bf 0 \
  -pix_fmt yuv420p -tag:v avc3 -movflags frag_keyframe+empty_moov+default_base_moof
mk mov-hevc.mov "${video[@]}" -c:v libx265 -preset veryfast -crf 20 -g 12 -pix_fmt yuv420p \
  -x265-params log-level=error -tag:v hvc1
mk mov-png.mov "${video[@]}" -c:v png
mk mov-prores.mov "${video[@]}" -c:v prores -profile:v 2 -pix_fmt yuv422p10le
# DNxHR ('AVdh'), at the smallest size it is made at.
mk mov-dnxhr.mov -f lavfi -i "$(picture 256x144)" -c:v dnxhd -profile:v dnxhr_lb -pix_fmt yuv422p
mk mov-dvvideo.mov -f lavfi -i "$(picture 720x576)" -c:v dvvideo -pix_fmt yuv420p
mk mov-raw-rgb24.mov "${video[@]}" -c:v rawvideo -pix_fmt rgb24
# Pictures whose track says to show them turned or mirrored, as phones and cameras write
# them. Each is stored turned the other way, so that shown as its file says the frame code
# reads upright. This ffmpeg writes a display matrix only when it copies a stream, and its
# rotate=N turns the shown picture N degrees anticlockwise; mirrors go straight into the
# track header's matrix (a b u / c d v / x y w from byte 44 of "tkhd").
turned() { # name, rotate, the filter that stores the upright picture so
  local stored="${1%.mov}-stored.mov"
  mk "$stored" -f lavfi -i "$(picture),$3" -c:v libx264 -preset veryfast -crf 18 -g 12 \
    -pix_fmt yuv420p
  if made_from "$1" "$stored"; then
    mk "$1" -i "$stored" -c copy -metadata:s:v:0 rotate="$2"
  fi
}
turned mov-turned-90.mov 90 transpose=clock
turned mov-turned-180.mov 180 hflip,vflip
turned mov-turned-270.mov 270 transpose=cclock
mk mov-mirrored-stored.mov "${video[@]}" -vf hflip -c:v libx264 -preset veryfast -crf 18 -g 12 \
  -pix_fmt yuv420p
patched mov-mirrored.mov mov-mirrored-stored.mov '
  my $m = index($_, "tkhd") + 44;
  substr($_, $m, 4) = pack("N", 0xFFFF0000);'
# Mirrored across the diagonal from top left: turned and mirrored at once.
mk mov-transposed-stored.mov "${video[@]}" -vf transpose=cclock_flip -c:v libx264 \
  -preset veryfast -crf 18 -g 12 -pix_fmt yuv420p
patched mov-transposed.mov mov-transposed-stored.mov '
  my $m = index($_, "tkhd") + 44;
  my @cells = (0, 0x10000, 0, 0x10000, 0);
  for my $cell (0 .. 4) {
    substr($_, $m + 4 * $cell, 4) = pack("N", $cells[$cell]);
  }'

# Sound under a Motion JPEG picture.
picture_args=(-c:v mjpeg -q:v 3 -pix_fmt yuvj420p)
for codec in pcm_u8 pcm_s16le adpcm_ima_wav adpcm_ms mp2 libmp3lame aac ac3; do
  name=${codec/libmp3lame/mp3}
  mk "avi-sound-${name//_/-}.avi" "${video[@]}" "${sound[@]}" "${picture_args[@]}" -c:a "$codec" \
    "${avi_sound[@]}"
done
for codec in pcm_u8 pcm_s16le adpcm_ima_qt mp2 libmp3lame aac ac3 alac; do
  name=${codec/libmp3lame/mp3}
  mk "mov-sound-${name//_/-}.mov" "${video[@]}" "${sound[@]}" "${picture_args[@]}" -c:a "$codec"
done

# Structure.
# VP9 with MP3 sound in AVI: the AVI demuxer does not know the VP90 fourcc.
mk avi-vp9-mp3.avi "${video[@]}" "${sound[@]}" -c:v libvpx-vp9 -b:v 1M -g 12 -c:a libmp3lame \
  "${avi_sound[@]}"
# AAC whose codec data names no object type: no decoder takes it.
patched mov-unreadable-aac.mov mov-sound-aac.mov 's/(esds.*?\x05\x80\x80\x80.)../$1\x00\x00/s'
# MPEG audio layer 2 under the Windows-style QuickTime tag "ms\0P", without a wave atom.
patched mov-sound-ms-mp2.mov mov-sound-mp2.mov 's/\.mp2/ms\x00P/'
# A still picture (one PNG sample for the whole length) as the first track, then the movie
# in Apple Video with IMA sound: the shape of many early QuickTime files.
mk still.png -f lavfi -i testsrc=size=160x120 -frames:v 1
made_from mov-still-first.mov still.png && mk mov-still-first.mov -framerate 1 -i still.png -f lavfi -i "$(noisy 192x240)" \
  "${sound[@]}" \
  -map 0 -map 1 -map 2 -c:v:0 png -c:v:1 rpza -c:a adpcm_ima_qt -t 1
[ -s subtitle.srt ] || printf '1\n00:00:00,000 --> 00:00:01,000\nA caption\n' >subtitle.srt
# One picture for the sound's length: a picture track of a single frame, and the cover picture
# of a file with sound alone (as iTunes writes them: a tag, no picture track).
mk still-code.jpg -f lavfi -i "$(picture)" -frames:v 1 -q:v 2
made_from mov-still-with-sound.mov still-code.jpg &&
  mk mov-still-with-sound.mov -framerate 1 -i still-code.jpg "${sound[@]}" -map 0 -map 1 \
    -c:v mjpeg -q:v 3 -pix_fmt yuvj420p -c:a aac
made_from mov-cover.mov still-code.jpg &&
  mk mov-cover.mov "${sound[@]}" -i still-code.jpg -map 0 -map 1 -c:a aac -c:v copy \
    -disposition:v:0 attached_pic -f mp4
mk mov-text-first.mov -i subtitle.srt "${video[@]}" -map 0 -map 1 -c:s mov_text \
  "${picture_args[@]}"
mk mov-timecode.mov "${video[@]}" "${picture_args[@]}" -timecode 01:00:00:00
mk mov-two-pictures.mov "${video[@]}" -f lavfi -i "$(picture)" -map 0 -map 1 \
  -c:v:0 mjpeg -q:v 3 -pix_fmt yuvj420p -c:v:1 libx264 -preset veryfast -pix_fmt yuv420p
mk mov-sound-first.mov "${sound[@]}" "${video[@]}" -map 0 -map 1 -c:a aac "${picture_args[@]}"
mk avi-sound-first.avi "${sound[@]}" "${video[@]}" -map 0 -map 1 -c:a pcm_s16le "${picture_args[@]}" \
  "${avi_sound[@]}"
mk avi-audio-only.avi "${sound[@]}" -c:a pcm_s16le
mk mov-audio-only.mov "${sound[@]}" -c:a aac
# The index (idx1) cut off the end, and the header's has-index flag cleared.
derived avi-no-index.avi avi-sound-pcm-s16le.avi perl -0777 -e '
  local $_ = <STDIN>;
  my $index = rindex($_, "idx1");
  die "no index\n" if $index < 0;
  $_ = substr($_, 0, $index);
  substr($_, 4, 4) = pack("V", length($_) - 8);
  my $flags = index($_, "avih") + 20;
  substr($_, $flags, 4) = pack("V", unpack("V", substr($_, $flags, 4)) & ~0x10);
  print;'
# A sound format tag nothing knows (0x7A7A) under a good picture, and the reverse.
patched avi-unknown-sound.avi avi-sound-pcm-s16le.avi 's/(strf.{4})\x01\x00/${1}zz/s'
patched avi-unknown-picture.avi avi-sound-pcm-s16le.avi 's/MJPG/QZXW/g'
# The headers of a picture and a sound stream, and not one frame.
made_from avi-headers-only.avi avi-sound-pcm-s16le.avi &&
  derived avi-headers-only.avi avi-sound-pcm-s16le.avi \
    head -c "$(grep -abo movi avi-sound-pcm-s16le.avi | head -1 | cut -d: -f1)"
# Header chunks whose size runs past their list (0xfffffff0 bytes): the picture's format,
# the sound's format, the picture's stream header. And a picture format too short to hold
# one, which cannot be mended.
chunk_size() { # name, chunk tag, which one (1: the picture's, 2: the sound's), new size
  derived "$1" avi-sound-pcm-s16le.avi perl -0777 -pe "
    my \$at = -1;
    for my \$n (1 .. $3) { \$at = index(\$_, '$2', \$at + 1); }
    substr(\$_, \$at + 4, 4) = pack('V', $4);"
}
chunk_size avi-lying-picture-format.avi strf 1 0xfffffff0
chunk_size avi-lying-sound-format.avi strf 2 0xfffffff0
chunk_size avi-lying-stream-header.avi strh 1 0xfffffff0
chunk_size avi-short-picture-format.avi strf 1 4
# A play that fails half way: the sample table gives the 16th picture a size of 100 MB, past
# the end of the file.
derived mov-broken-sample.mov mov-mjpeg.mov perl -0777 -pe '
  my $sizes = index($_, "stsz");
  substr($_, $sizes + 16 + 4 * 15, 4) = pack("N", 100000000);'
# Clips cut without re-encoding, as lossless cutters make them: two seconds with a keyframe
# every second, cut at the tenth frame, so the first fifteen pictures lack their references.
long_video=(-f lavfi -i "color=black:size=160x120:rate=25:duration=2,format=rgb24,$pattern")
cut_source=(-c:v libx264 -preset veryfast -crf 18 -g 25 -keyint_min 25 -sc_threshold 0 -bf 0
  -pix_fmt yuv420p)
mk cut-source.mov "${long_video[@]}" "${cut_source[@]}"
mk cut-source.avi "${long_video[@]}" "${cut_source[@]}"
for container in mov avi; do
  made_from "h264-cut.$container" "cut-source.$container" &&
    mk "h264-cut.$container" -i "cut-source.$container" -ss 0.4 -c copy -copyinkf
done
# The sound goes on for a second after the picture's last frame.
mk mov-sound-longer.mov "${video[@]}" -f lavfi -i sine=frequency=440:sample_rate=22050:duration=2 \
  -map 0 -map 1 "${picture_args[@]}" -c:a aac
# The build's stamp only once every clip is made, so that a later build tries the others again.
all_made .matrix-stamp
