// Test entry for the pure test binaries: a QCoreApplication (the settings places need the
// program's folder) and nothing of the window system, so they link only the rules they test.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Reelvane"));
    return RUN_ALL_TESTS();
}
