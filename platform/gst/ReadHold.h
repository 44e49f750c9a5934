#pragma once
// A test seam: engines made from the call on open their file as usual, then stop reading it
// at `offset` (-1: read all) once it plays, as a file on a hung network share or a failing
// disk does. A read that reaches the offset waits until the play is sought elsewhere or the
// engine goes: the play truly stalls.
#include <cstdint>

namespace reelvane::gst {

void HoldFileReadsFrom(std::int64_t offset);

} // namespace reelvane::gst
