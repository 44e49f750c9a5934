#!/usr/bin/env perl
# Writes an 8-bit palette AVI in one of two codecs ffmpeg can decode but not encode:
#   palette-avi.pl cram|rle8 WIDTH HEIGHT FRAMES OUT.avi < frames.gray
# The input is FRAMES raw 8-bit grey pictures (ffmpeg -f rawvideo -pix_fmt gray), top row
# first; the palette is the grey ramp, so index = grey level.
#   cram  Microsoft Video 1, 8 bit: every 4x4 block in its one-colour code
#   rle8  Microsoft RLE (BI_RLE8): runs of up to 255 equal pixels, each row ended
# Both store rows bottom-up, as Windows bitmaps do. Every frame is a key frame.
use strict;
use warnings;

my ($codec, $width, $height, $frames, $out) = @ARGV;
die "usage: $0 cram|rle8 WIDTH HEIGHT FRAMES OUT.avi\n" unless defined $out;
die "width and height must be multiples of 4\n" if $width % 4 || $height % 4;
binmode STDIN;

sub chunk { # id, data: a RIFF chunk, padded to an even size
    my ($id, $data) = @_;
    my $chunk = $id . pack('V', length $data) . $data;
    $chunk .= "\0" if length($data) % 2;
    return $chunk;
}
sub list { # type, contents
    my ($type, $data) = @_;
    return chunk('LIST', $type . $data);
}

sub encode_cram { # picture rows (top first) -> one frame
    my @rows = @_;
    my $data = '';
    for (my $block_y = $height / 4 - 1; $block_y >= 0; --$block_y) {
        for (my $block_x = 0; $block_x < $width / 4; ++$block_x) {
            # One-colour code: the colour, then a byte in 0x80..0x83.
            my $colour = ord substr($rows[$block_y * 4 + 3], $block_x * 4, 1);
            $data .= pack('CC', $colour, 0x80);
        }
    }
    return $data;
}

sub encode_rle8 {
    my @rows = @_;
    my $data = '';
    for my $row (reverse @rows) {
        my $x = 0;
        while ($x < $width) {
            my $value = substr($row, $x, 1);
            my $run = 1;
            ++$run while $x + $run < $width && $run < 255 && substr($row, $x + $run, 1) eq $value;
            $data .= pack('C', $run) . $value;
            $x += $run;
        }
        $data .= pack('CC', 0, 0); # end of row
    }
    $data .= pack('CC', 0, 1); # end of picture
    return $data;
}

my $palette = join '', map { pack('CCCC', $_, $_, $_, 0) } 0 .. 255;
my ($handler, $compression) = $codec eq 'cram' ? ('CRAM', 'CRAM') : ('mrle', pack('V', 1));
die "unknown codec $codec\n" unless $codec eq 'cram' || $codec eq 'rle8';

my @encoded;
for (1 .. $frames) {
    my $picture;
    read(STDIN, $picture, $width * $height) == $width * $height or die "short input\n";
    my @rows = map { substr($picture, $_ * $width, $width) } 0 .. $height - 1;
    push @encoded, $codec eq 'cram' ? encode_cram(@rows) : encode_rle8(@rows);
}
my $largest = 0;
$largest = length > $largest ? length : $largest for @encoded;

my $avih = pack('V10 V4', 40000, $largest * 25, 0, 0x10, $frames, 0, 1, $largest, $width,
                $height, 0, 0, 0, 0);
my $strh = 'vids' . $handler . pack('V v v V V V V V V V V v4', 0, 0, 0, 0, 1, 25, 0, $frames,
                                    $largest, 0xFFFFFFFF, 0, 0, 0, $width, $height);
my $strf = pack('V l l v v', 40, $width, $height, 1, 8) . $compression .
           pack('V l l V V', $width * $height, 0, 0, 256, 0) . $palette;
my $hdrl = list('hdrl', chunk('avih', $avih) . list('strl', chunk('strh', $strh) . chunk('strf', $strf)));

# Index offsets count from the "movi" type of the movie list.
my ($movi, $index) = ('', '');
my $offset = 4;
for my $frame (@encoded) {
    my $piece = chunk('00dc', $frame);
    $index .= '00dc' . pack('V V V', 0x10, $offset, length $frame);
    $movi .= $piece;
    $offset += length $piece;
}
my $body = 'AVI ' . $hdrl . list('movi', $movi) . chunk('idx1', $index);
open(my $file, '>:raw', $out) or die "$out: $!\n";
print $file 'RIFF' . pack('V', length $body) . $body;
close $file or die "$out: $!\n";
