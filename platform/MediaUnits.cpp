/*
 * Conversions between a device position and stream time, by whole milliseconds or by the
 * frame-rate fraction, whose numerator must not be zero.
 */
#include "platform/MediaUnits.h"

#include <cmath>

namespace reelvane {

bool IsAviFile(const QString& path) {
    // Without a slash lastIndexOf gives -1, so the whole path is the name.
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        return false;
    }
    const QStringView extension = QStringView(name).mid(dot);
    return extension == QLatin1String(".avi") || extension == QLatin1String(".AVI");
}

std::int64_t MediaUnits::FrameNs() const {
    return std::int64_t(1'000'000'000) * framesPerSecondDen / framesPerSecondNum;
}

std::int64_t MediaUnits::ToNs(std::int32_t position) const {
    if (!countsFrames) {
        return std::int64_t(position) * 1'000'000;
    }
    return std::int64_t(position) * 1'000'000'000 * framesPerSecondDen / framesPerSecondNum;
}

std::int32_t MediaUnits::FromNs(std::int64_t ns) const {
    if (!countsFrames) {
        return std::int32_t(std::llround(double(ns) / 1e6));
    }
    // Rounding undoes ToNs's cut: at 30000/1001 frame 1 starts at 33366666 ns, just under 1 here,
    // and still reads as 1.
    const double frames = double(ns) * framesPerSecondNum / (1e9 * framesPerSecondDen);
    return std::int32_t(std::llround(frames));
}

} // namespace reelvane
