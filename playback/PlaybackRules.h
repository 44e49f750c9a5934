#pragma once
// Small rules of opening and presenting a video: the AVI test, the frame step, centring the
// picture panel and the slider's scale of five position units per slider unit.
#include "platform/MediaUnits.h" // IsAviFile

#include <QSize>
#include <QString>
#include <cstdint>

namespace reelvane {

// Device units of one frame step: AVI positions count frames, other media milliseconds.
std::int32_t FrameStep(const QString& path);

// Where one frame step back from `position` goes, on a medium of `length` units. An AVI file
// that played to its end stands at its length, one past its last frame, which is the frame on
// screen: the step goes from that frame to the one before it, so the picture changes. Other
// media count time, where the length already lies inside the last frame's span.
std::int32_t FrameBackPosition(const QString& path, std::int32_t position, std::int32_t length);

// Left edge that centres a child of `innerWidth` in a parent of `outerWidth`: the difference
// halved with truncation toward zero; negative when the child is wider.
int CenteredLeft(int outerWidth, int innerWidth);

// The room PanelVideo has inside PanelBottom: PanelBottom's outer width (PanelVideo is centred
// on it), the width of its client area (inside the single border) and the height from
// PanelVideo's top down to Panel8's top.
struct PictureRoom {
    int outerWidth = 0;
    int clientWidth = 0;
    int height = 0;
};

// The size the picture is shown at. When PanelVideo around it (the picture + 7), centred as
// CenteredLeft places it, lies inside the room, that is the natural size, unchanged. A larger
// picture gets the largest size, aspect kept, for which it does (never below 1 x 1). A
// picture with no area (no video) stays as it is.
QSize FitPicture(QSize natural, const PictureRoom& room);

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
