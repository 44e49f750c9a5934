// Test entry for every test binary: a QApplication on the offscreen platform unless a display
// platform was chosen, so tests can be listed and run without a display.
#include "platform/Look.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 0);
    setenv("QT_SCALE_FACTOR", "1", 0);
    setenv("QT_FONT_DPI", "96", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Reelvane"));
    reelvane::ApplyClassicLook(app);
    reelvane::test::InstallModalWatchdog();
    return RUN_ALL_TESTS();
}
