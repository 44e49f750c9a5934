#pragma once
// Temporary stand-in; replaced by the real rules.
#include <QString>
#include <cstdint>
namespace reelvane {
inline bool IsAviFile(const QString& path) {
    return path.endsWith(".avi") || path.endsWith(".AVI");
}
inline std::int32_t FrameStep(const QString& path) {
    return IsAviFile(path) ? 1 : 80;
}
inline int CenteredLeft(int outer, int inner) {
    return (outer - inner) / 2;
}
inline std::int16_t SliderMaximumForLength(std::int32_t length) {
    return std::int16_t(length / 5);
}
inline std::int32_t SliderValueToPosition(std::int16_t v) {
    return std::int32_t(v) * 5;
}
inline std::int16_t SliderValueForPosition(std::int32_t p) {
    return std::int16_t(p / 5);
}
} // namespace reelvane
