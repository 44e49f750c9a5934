#include "playback/PlaybackRules.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace reelvane {

namespace {
constexpr std::int32_t kPositionUnitsPerSliderUnit = 5;
constexpr std::int32_t kAviFrameStep = 1;    // frames
constexpr std::int32_t kOtherFrameStep = 80; // milliseconds
// PanelVideo's margins around the picture: 3 left and top, 4 right and bottom.
constexpr int kPanelVideoMargins = 7;

std::int16_t ClampToSlider(std::int32_t value) {
    return std::int16_t(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}
} // namespace

std::int32_t FrameStep(const QString& path) {
    return IsAviFile(path) ? kAviFrameStep : kOtherFrameStep;
}

std::int32_t FrameBackPosition(const QString& path, std::int32_t position, std::int32_t length) {
    if (IsAviFile(path) && position >= length) {
        position = length - 1;
    }
    return position - FrameStep(path);
}

int CenteredLeft(int outerWidth, int innerWidth) {
    // In 64 bits, so extreme widths cannot overflow the difference.
    return int((std::int64_t(outerWidth) - innerWidth) / 2);
}

QSize FitPicture(QSize natural, const PictureRoom& room) {
    if (natural.width() <= 0 || natural.height() <= 0) {
        return natural;
    }
    // Centred on the outer width, a panel of width W ends at floor((outer + W) / 2) of the
    // client area; it stays inside while W <= 2 * client + 1 - outer.
    const int panelWidth = std::min(room.outerWidth, 2 * room.clientWidth + 1 - room.outerWidth);
    const std::int64_t maxWidth = std::max(1, panelWidth - kPanelVideoMargins);
    const std::int64_t maxHeight = std::max(1, room.height - kPanelVideoMargins);
    const std::int64_t width = natural.width();
    const std::int64_t height = natural.height();
    if (width <= maxWidth && height <= maxHeight) {
        return natural;
    }
    // In 64 bits: the products of sizes cannot overflow.
    if (width * maxHeight >= height * maxWidth) { // the width is the tighter bound
        const auto fitted = std::llround(double(height) * double(maxWidth) / double(width));
        return {int(maxWidth), int(std::clamp<std::int64_t>(fitted, 1, maxHeight))};
    }
    const auto fitted = std::llround(double(width) * double(maxHeight) / double(height));
    return {int(std::clamp<std::int64_t>(fitted, 1, maxWidth)), int(maxHeight)};
}

std::int16_t SliderMaximumForLength(std::int32_t length) {
    return ClampToSlider(std::max<std::int32_t>(length, 0) / kPositionUnitsPerSliderUnit);
}

std::int32_t SliderValueToPosition(std::int16_t v) {
    return std::int32_t(v) * kPositionUnitsPerSliderUnit;
}

std::int16_t SliderValueForPosition(std::int32_t position) {
    return ClampToSlider(position / kPositionUnitsPerSliderUnit);
}

QString ReasonLine(const QString& reason) {
    return QStringLiteral("Reason: ") + reason;
}

} // namespace reelvane
