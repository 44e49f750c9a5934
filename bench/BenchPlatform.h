#pragma once
// The platform settings the tests pin, for the benchmarks of the window: offscreen, no scaling,
// 96 dpi, unless the caller chose otherwise. Call before the QApplication is made.
#include <cstdlib>

namespace reelvane::bench {

inline void PinBenchPlatform() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
    setenv("QT_SCALE_FACTOR", "1", 0);
    setenv("QT_FONT_DPI", "96", 0);
}

} // namespace reelvane::bench
