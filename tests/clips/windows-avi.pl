#!/usr/bin/env perl
# Writes an AVI file as Video for Windows wrote them, in a picture format ffmpeg can decode but
# not encode:
#   windows-avi.pl cram|rle8|raw8|rgb565 WIDTH HEIGHT FRAMES OUT.avi < frames
#   cram    Microsoft Video 1, 8 bit: every 4x4 block in its one-colour code
#   rle8    Microsoft RLE (BI_RLE8): runs of up to 255 equal pixels, each row ended
#   raw8    uncompressed 8-bit palette pictures; from the middle frame on the palette is
#           turned around by a palette change chunk, and the pictures with it, so that only
#           a player that applies the change shows the same picture throughout
#   rgb565  uncompressed 16-bit RGB 5-6-5, as bit fields (BI_BITFIELDS)
# The input is FRAMES raw pictures, top row first: 8-bit grey (ffmpeg -f rawvideo -pix_fmt
# gray) for the palette formats, whose palette is the grey ramp (index = grey level), and
# 16-bit RGB (-pix_fmt rgb565le) for rgb565. Rows are stored bottom-up, as Windows bitmaps
# are. Every frame is a key frame.
use strict;
use warnings;

my ($codec, $width, $height, $frames, $out) = @ARGV;
die "usage: $0 cram|rle8|raw8|rgb565 WIDTH HEIGHT FRAMES OUT.avi\n" unless defined $out;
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

sub raw { # picture rows (top first) -> bottom-up rows, padded to 4 bytes
    my $data = '';
    for my $row (reverse @_) {
        $data .= $row . "\0" x ((4 - length($row) % 4) % 4);
    }
    return $data;
}

my %formats = ( # handler, compression, bits per pixel
    cram => ['CRAM', 'CRAM', 8],
    rle8 => ['mrle', pack('V', 1), 8],
    raw8 => ['DIB ', pack('V', 0), 8],
    rgb565 => ['DIB ', pack('V', 3), 16],
);
die "unknown codec $codec\n" unless $formats{$codec};
my ($handler, $compression, $bits) = @{$formats{$codec}};
my $bytes = $bits / 8;
my $palette = join '', map { pack('CCCC', $_, $_, $_, 0) } 0 .. 255;
my $colours = $bits == 8 ? 256 : 0;
# The bit fields take the place of a palette: red, green, blue masks.
$palette = pack('V3', 0xF800, 0x07E0, 0x001F) if $codec eq 'rgb565';
my $turn = int($frames / 2); # raw8: the frame from which the palette is turned around

my @encoded; # [chunk id, data]
for my $frame (0 .. $frames - 1) {
    my $picture;
    my $size = $width * $height * $bytes;
    read(STDIN, $picture, $size) == $size or die "short input\n";
    my @rows = map { substr($picture, $_ * $width * $bytes, $width * $bytes) } 0 .. $height - 1;
    if ($codec eq 'raw8' && $frame == $turn) {
        # AVPALCHANGE: first entry, count (0: 256), flags, then red, green, blue, flags.
        my $change = pack('C C v', 0, 0, 0) .
                     join '', map { pack('CCCC', 255 - $_, 255 - $_, 255 - $_, 0) } 0 .. 255;
        push @encoded, ['00pc', $change];
    }
    if ($codec eq 'raw8' && $frame >= $turn) {
        $_ ^= "\xff" x length for @rows;
    }
    my $data = $codec eq 'cram' ? encode_cram(@rows)
             : $codec eq 'rle8' ? encode_rle8(@rows)
             :                    raw(@rows);
    push @encoded, ['00dc', $data];
}
my $largest = 0;
$largest = length $_->[1] > $largest ? length $_->[1] : $largest for @encoded;

my $avih = pack('V10 V4', 40000, $largest * 25, 0, 0x10, $frames, 0, 1, $largest, $width,
                $height, 0, 0, 0, 0);
my $strh = 'vids' . $handler . pack('V v v V V V V V V V V v4', 0, 0, 0, 0, 1, 25, 0, $frames,
                                    $largest, 0xFFFFFFFF, 0, 0, 0, $width, $height);
my $strf = pack('V l l v v', 40, $width, $height, 1, $bits) . $compression .
           pack('V l l V V', $width * $height * $bytes, 0, 0, $colours, 0) . $palette;
my $hdrl = list('hdrl', chunk('avih', $avih) . list('strl', chunk('strh', $strh) . chunk('strf', $strf)));

# Index offsets count from the "movi" type of the movie list.
my ($movi, $index) = ('', '');
my $offset = 4;
for my $encoded (@encoded) {
    my ($id, $data) = @$encoded;
    my $piece = chunk($id, $data);
    $index .= $id . pack('V V V', $id eq '00dc' ? 0x10 : 0, $offset, length $data);
    $movi .= $piece;
    $offset += length $piece;
}
my $body = 'AVI ' . $hdrl . list('movi', $movi) . chunk('idx1', $index);
open(my $file, '>:raw', $out) or die "$out: $!\n";
print $file 'RIFF' . pack('V', length $body) . $body;
close $file or die "$out: $!\n";
