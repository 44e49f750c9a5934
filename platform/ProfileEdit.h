#pragma once
// In-place editing of a profile file's text. Setting a value changes only the bytes of that
// value, or inserts one line (or one section) where it belongs; every other byte of the file,
// comments, blank lines, foreign sections and keys included, stays where it was.
//
// The scanner follows exactly the reading rules of the profile reader (SimpleIni's parser in
// its default single-line mode with quote stripping, given ReadableText): lines end at CR, LF
// or CR LF; the text ends at the first NUL byte; a UTF-8 byte-order mark is skipped; names
// are compared without regard to ASCII case; of repeated keys the last one is the one read.
#include <QByteArray>

namespace reelvane::profile {

// Whether a name or value can be written so that it reads back unchanged.
bool IsWritableSectionName(const QByteArray& section);
bool IsWritableKeyName(const QByteArray& key);
bool IsWritableValue(const QByteArray& value);

// The value as it is written after "key=": quoted when the reader would otherwise trim or
// unquote it.
QByteArray EncodeValue(const QByteArray& value);

// The text the reader is given: `text` with the "[" of every header line that lacks its
// closing "]" on the same line turned into ";", so such a line reads as a comment. SimpleIni
// would otherwise look for the section name across the following lines, and after giving up
// it keeps a pointer into the broken line as the current section's name, so the keys below
// would land in a section named by whatever text follows. Only the reader's copy changes.
QByteArray ReadableText(const QByteArray& text);

// Returns `text` with `key` of `section` set to the already encoded value: the existing
// value replaced in place, else a key line added at the end of the section's first block,
// else a new section appended where the readable text ends.
QByteArray SetValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                    const QByteArray& encodedValue);

} // namespace reelvane::profile
