#pragma once
// Small rules of opening and presenting a video: the AVI test, the frame step, centring the
// picture panel and the slider's scale of five position units per slider unit.
#include <QString>
#include <cstdint>

namespace reelvane {

// Whether `path` names an AVI file: the extension of its file-name part, from the name's
// last "." with the dot, is exactly ".avi" or exactly ".AVI". A dot in a folder name does not
// count, and ".Avi" is not AVI.
bool IsAviFile(const QString& path);

// Device units of one frame step: AVI positions count frames, other media milliseconds.
std::int32_t FrameStep(const QString& path);

// Left edge that centres a child of `innerWidth` in a parent of `outerWidth`: the difference
// halved with truncation toward zero; negative when the child is wider.
int CenteredLeft(int outerWidth, int innerWidth);

// The slider's maximum for a medium of `length` position units: length div 5, capped at the
// slider's 32767 for long media; a negative length gives 0.
std::int16_t SliderMaximumForLength(std::int32_t length);

// The device position of slider value `v`: 5 * v, computed in 32 bits so 32767 does not wrap.
std::int32_t SliderValueToPosition(std::int16_t v);

// The slider value of a device position: position div 5, capped into the 16-bit range.
std::int16_t SliderValueForPosition(std::int32_t position);

// The line a message box shows under its text to say why: "Reason: " and the device's words.
QString ReasonLine(const QString& reason);

} // namespace reelvane
