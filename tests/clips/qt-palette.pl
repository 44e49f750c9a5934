#!/usr/bin/env perl
# Turns the 8-bit grey picture track of a QuickTime file (depth 40) into an 8-bit palette
# picture of the same codec: the video sample description's depth becomes 8 and a grey ramp
# colour table, darkest first, is written into it, so that index = grey level. Cinepak's grey
# form stores the same data as its palette form: the result is what early QuickTime wrote for
# 256-colour Cinepak movies.
#   qt-palette.pl < grey.mov > palette.mov
# The movie atom must follow the media data, as ffmpeg writes it.
use strict;
use warnings;

my $depth = 8;
binmode STDIN;
binmode STDOUT;
local $/;
my $file = <STDIN>;

my %container = map { $_ => 1 } qw(moov trak mdia minf stbl);

sub child { # start, end, type: the offset of the first atom of that type in [start, end)
    my ($at, $end, $type) = @_;
    while ($at + 8 <= $end) {
        my ($size, $found) = unpack('N a4', substr($file, $at, 8));
        die "atom sizes other than 32-bit are not handled\n" if $size < 8;
        return $at if $found eq $type;
        $at += $size;
    }
    return undef;
}
sub end_of { return $_[0] + unpack('N', substr($file, $_[0], 4)); }

# The atoms enclosing the video sample description, outermost first, and the entry itself.
my $moov = child(0, length $file, 'moov') // die "no movie atom\n";
my (@path, $entry);
for (my $trak = child($moov + 8, end_of($moov), 'trak'); defined $trak;
     $trak = child(end_of($trak), end_of($moov), 'trak')) {
    my $mdia = child($trak + 8, end_of($trak), 'mdia') // next;
    my $hdlr = child($mdia + 8, end_of($mdia), 'hdlr') // next;
    next unless substr($file, $hdlr + 16, 4) eq 'vide';
    my $minf = child($mdia + 8, end_of($mdia), 'minf') // next;
    my $stbl = child($minf + 8, end_of($minf), 'stbl') // next;
    my $stsd = child($stbl + 8, end_of($stbl), 'stsd') // next;
    $entry = $stsd + 16;
    @path = ($moov, $trak, $mdia, $minf, $stbl, $stsd, $entry);
    last;
}
die "no video sample description\n" unless defined $entry;
die "the movie atom comes before the media data\n" if index($file, 'mdat') > $moov;

my $colours = 2**$depth;
my $table = pack('N n n', 0, 0x8000, $colours - 1);
for my $i (0 .. $colours - 1) {
    my $level = int($i * 0xFFFF / ($colours - 1));
    $table .= pack('n4', $i, $level, $level, $level);
}
# depth at byte 82 of the entry, the colour table's id (0: one follows) at 84.
substr($file, $entry + 82, 4) = pack('n n', $depth, 0);
substr($file, $entry + 86, 0) = $table;
for my $atom (@path) {
    substr($file, $atom, 4) = pack('N', unpack('N', substr($file, $atom, 4)) + length $table);
}
print $file;
