#include "playback/PlaybackRules.h"

#include <algorithm>
#include <limits>

namespace reelvane {

namespace {
constexpr std::int32_t kPositionUnitsPerSliderUnit = 5;
constexpr std::int32_t kAviFrameStep = 1;    // frames
constexpr std::int32_t kOtherFrameStep = 80; // milliseconds

std::int16_t ClampToSlider(std::int32_t value) {
    return std::int16_t(std::clamp<std::int32_t>(value, std::numeric_limits<std::int16_t>::min(),
                                                 std::numeric_limits<std::int16_t>::max()));
}
} // namespace

bool IsAviFile(const QString& path) {
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return false;
    }
    const QStringView extension = QStringView(name).mid(dot);
    return extension == QLatin1String(".avi") || extension == QLatin1String(".AVI");
}

std::int32_t FrameStep(const QString& path) {
    return IsAviFile(path) ? kAviFrameStep : kOtherFrameStep;
}

int CenteredLeft(int outerWidth, int innerWidth) {
    // In 64 bits, so extreme widths cannot overflow the difference.
    return int((std::int64_t(outerWidth) - innerWidth) / 2);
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
