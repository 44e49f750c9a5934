#pragma once
// In-place editing of a profile file's text. Setting a value changes only the bytes of that
// value, or inserts one line (or one section) where it belongs; every other byte of the file,
// comments, blank lines, foreign sections and keys included, stays where it was. The reading
// rules are those of platform/ProfileScan.h.
#include "platform/ProfileScan.h"

#include <QByteArray>
#include <QByteArrayView>

namespace reelvane::profile {

// Whether a name or value can be written so that it reads back unchanged.
bool IsWritableSectionName(QByteArrayView section);
bool IsWritableKeyName(QByteArrayView key);
bool IsWritableValue(QByteArrayView value);

// The value as it is written after "key=": quoted when the reader would otherwise trim or
// unquote it.
QByteArray EncodeValue(QByteArrayView value);

// Returns `text` (indexed by `index`) with `key` of `section` set to the already encoded
// value: the value the reader returns replaced in place up to the end of its line (so blanks
// after it go), else a key line added at the end of the section's first block, else a new
// section appended at the end of the text.
QByteArray SetValue(QByteArrayView text, const SectionIndex& index, QByteArrayView section,
                    QByteArrayView key, QByteArrayView encodedValue);

// True when `after` reads exactly as `before` except that `key` of `section` reads as `value`
// (and the section exists). One pass over both texts; a write checks its result with this
// before anything reaches the disk.
bool ReadsAsOneChange(QByteArrayView before, QByteArrayView after, QByteArrayView section,
                      QByteArrayView key, QByteArrayView value);

} // namespace reelvane::profile
