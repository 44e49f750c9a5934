#pragma once
// The position readout the slider shows while the pointer is over it or drags it.
#include <QString>
#include <cstdint>

namespace reelvane {

// The position and the length of the open medium, in its own units: for an AVI file frames,
// "Frame 12 of 50"; otherwise milliseconds as minutes:seconds.tenths, "1:02.3 / 4:05.0".
// Tenths are cut, not rounded, so a position short of the end never reads as the end. The
// position is held inside 0 .. length; a negative length reads as 0.
QString PositionReadout(bool countsFrames, std::int32_t position, std::int32_t length);

} // namespace reelvane
