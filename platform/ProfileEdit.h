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

// One change of a text: `removed` bytes at `at` replaced by `inserted`.
struct Edit {
    qsizetype at = 0;
    qsizetype removed = 0;
    QByteArray inserted;
    qsizetype Delta() const { return inserted.size() - removed; }
};

// The edit that sets `key` of `section` (placed in `text` by `placement`) to the already
// encoded value: the value the reader returns replaced in place up to the end of its line (so
// blanks after it go), else a key line added at the end of the section's first block, else a
// new section appended at the end of the text.
Edit SetValue(QByteArrayView text, const Placement& placement, QByteArrayView section,
              QByteArrayView key, QByteArrayView encodedValue);

QByteArray Applied(QByteArrayView text, const Edit& edit);

// Whether `after` (`before` with `edit` applied) reads exactly as `before` except that `key`
// of `section` reads as `value`: then the entry `after` reads for it, else nullopt.
// `placement` is Locate's answer for `before`. Only the lines around the edit are read again:
// past them the two texts are the same bytes in the same section, so they read the same. A
// write checks its result with this before anything reaches the disk.
std::optional<Item> CheckOneChange(QByteArrayView before, const Placement& placement,
                                   QByteArrayView after, const Edit& edit, QByteArrayView section,
                                   QByteArrayView key, QByteArrayView value);

} // namespace reelvane::profile
