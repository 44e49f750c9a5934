#pragma once
// AVI files without an index, as capture programs and interrupted recordings leave them.
#include <QString>

namespace reelvane::test {

// Removes the index of an AVI file in place: the idx1 chunk and the OpenDML indexes (indx in
// the stream headers, ix## in the data) become JUNK chunks of the same size, and the main
// header's has-index flag is cleared. The frames stay where they are. Returns false when
// the file is not an AVI file or cannot be written.
bool StripAviIndex(const QString& path);

} // namespace reelvane::test
