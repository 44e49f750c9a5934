#pragma once
// The display mode: full screen or window, kept in WIN.INI in GetWindowsDir's folder.
#include "platform/SettingsPlaces.h"

#include <QString>
#include <optional>

namespace reelvane {

inline constexpr const char* kDisplaySection = "MCIAVI";
inline constexpr const char* kDisplayKey = "DefaultVideo";
inline constexpr const char* kFullScreenValue = "240 Line Fullscreen";
inline constexpr const char* kWindowValue = "Window";

// The value read from WIN.INI means a normal window only when it is exactly "Window".
bool MeansWindow(const QString& value);

} // namespace reelvane
