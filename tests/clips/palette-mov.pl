#!/usr/bin/env perl
# Writes a QuickTime movie in Animation (qtrle) at a palette depth ffmpeg cannot encode:
#   palette-mov.pl DEPTH WIDTH HEIGHT FRAMES OUT.mov < frames.gray
# DEPTH is 1, 2, 4 or 8. The input is FRAMES raw 8-bit grey pictures (ffmpeg -f rawvideo
# -pix_fmt gray), top row first. The colour table in the sample description is a grey ramp of
# 2^DEPTH levels, lightest first as QuickTime's own grey tables (a 1-bit picture is black
# where its bit is set), and each pixel is the level nearest its grey. Every frame is a key
# frame coded whole, in literal runs; 25 frames a second.
use strict;
use warnings;

my ($depth, $width, $height, $frames, $out) = @ARGV;
die "usage: $0 1|2|4|8 WIDTH HEIGHT FRAMES OUT.mov\n" unless defined $out && $depth =~ /^[1248]$/;
# A run copies 4 bytes per count (2 at depth 1): whole groups per row.
my $group = $depth == 1 ? 16 : 32 / $depth;
die "width must be a multiple of $group\n" if $width % $group;
binmode STDIN;
my $levels = 2**$depth;

sub atom { # type, contents
    return pack('N', 8 + length $_[1]) . $_[0] . $_[1];
}

sub pack_row { # grey values -> bytes, first pixel in the high bits
    my @indices = map { int((255 - $_) * ($levels - 1) / 255 + 0.5) } @_;
    my $bytes = '';
    my $per_byte = 8 / $depth;
    for (my $i = 0; $i < @indices; $i += $per_byte) {
        my $byte = 0;
        $byte = ($byte << $depth) | $indices[$i + $_] for 0 .. $per_byte - 1;
        $bytes .= chr $byte;
    }
    return $bytes;
}

sub encode { # rows -> one frame
    my @rows = @_;
    my $data = pack('n', 0); # no header fields: the whole picture
    for my $row (@rows) {
        my $bytes = pack_row(unpack('C*', $row));
        my $unit = $depth == 1 ? 2 : 4;
        if ($depth == 1) {
            $data .= chr(0x80); # the next line, no skip
        } else {
            $data .= chr(1); # no skip
        }
        while (length $bytes) {
            my $count = length($bytes) / $unit;
            $count = 127 if $count > 127;
            $data .= chr($count) . substr($bytes, 0, $count * $unit, '');
        }
        $data .= chr(0xFF) unless $depth == 1; # the end of the line
    }
    $data .= pack('CC', 0, 0) if $depth == 1; # the end of the picture
    return pack('N', 4 + length $data) . $data;
}

my @samples;
for (1 .. $frames) {
    my $picture;
    read(STDIN, $picture, $width * $height) == $width * $height or die "short input\n";
    push @samples, encode(map { substr($picture, $_ * $width, $width) } 0 .. $height - 1);
}

my $scale = 600; # 24 units a frame at 25 fps
my $duration = 24 * $frames;
my $matrix = pack('N9', 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000);
my $table = pack('N n n', 0, 0x8000, $levels - 1);
for my $i (0 .. $levels - 1) {
    my $level = 0xFFFF - int($i * 0xFFFF / ($levels - 1));
    $table .= pack('n4', $i, $level, $level, $level);
}
my $entry = pack('x6 n n n a4 N N n n N N N n', 1, 0, 0, 'none', 0, 512, $width, $height,
                 0x480000, 0x480000, 0, 1) .
            pack('C a31', 9, 'Animation') . pack('n n', $depth, 0) . $table;
my $stsd = atom('stsd', pack('N N', 0, 1) . atom('rle ', $entry));
my $stts = atom('stts', pack('N N N N', 0, 1, $frames, 24));
my $stsc = atom('stsc', pack('N N N N N', 0, 1, 1, 1, 1));
my $stsz = atom('stsz', pack('N N N', 0, 0, $frames) . join('', map { pack('N', length) } @samples));
my $mdat_data = join('', @samples);
my $first = 8; # the samples follow the media data atom's header, at the file's start
my @offsets;
my $offset = $first;
for (@samples) {
    push @offsets, $offset;
    $offset += length;
}
my $stco = atom('stco', pack('N N', 0, $frames) . join('', map { pack('N', $_) } @offsets));
my $stbl = atom('stbl', $stsd . $stts . $stsc . $stsz . $stco);
my $dinf = atom('dinf', atom('dref', pack('N N', 0, 1) . atom('alis', pack('N', 1))));
my $minf = atom('minf', atom('vmhd', pack('N n4', 1, 0x40, 0x8000, 0x8000, 0x8000)) .
                            atom('hdlr', pack('N a4 a4 N N N', 0, 'dhlr', 'alis', 0, 0, 0) . "\0") .
                            $dinf . $stbl);
my $mdia = atom('mdia', atom('mdhd', pack('N N N N N n n', 0, 0, 0, $scale, $duration, 0, 0)) .
                            atom('hdlr', pack('N a4 a4 N N N', 0, 'mhlr', 'vide', 0, 0, 0) . "\0") .
                            $minf);
my $tkhd = atom('tkhd', pack('N N N N N N x8 n n n n', 0xF, 0, 0, 1, 0, $duration, 0, 0, 0, 0) .
                            $matrix . pack('N N', $width << 16, $height << 16));
my $mvhd = atom('mvhd', pack('N N N N N N n x10', 0, 0, 0, $scale, $duration, 0x10000, 0x100) .
                            $matrix . pack('x24 N', 2));
my $moov = atom('moov', $mvhd . atom('trak', $tkhd . $mdia));
open(my $file, '>:raw', $out) or die "$out: $!\n";
print $file atom('mdat', $mdat_data) . $moov;
close $file or die "$out: $!\n";
