/*
 * Formats a position and a length as one line of text, after holding both in range so that the
 * division and remainder steps see no negative number.
 */
#include "playback/PositionReadout.h"

#include <algorithm>

namespace reelvane {

namespace {

QString MinutesSecondsTenths(std::int32_t milliseconds) {
    // 62,345 ms cut to 623 tenths gives 1 minute, 62 % 60 = 02 seconds and 3 tenths: "1:02.3".
    const std::int32_t tenths = milliseconds / 100;
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

} // namespace

QString PositionReadout(bool countsFrames, std::int32_t position, std::int32_t length) {
    // Raised to 0 first, since std::clamp needs an upper bound that is not below its lower one.
    length = std::max<std::int32_t>(length, 0);
    position = std::clamp<std::int32_t>(position, 0, length);
    if (countsFrames) {
        return QStringLiteral("Frame %1 of %2").arg(position).arg(length);
    }
    return MinutesSecondsTenths(position) + QStringLiteral(" / ") + MinutesSecondsTenths(length);
}

} // namespace reelvane
