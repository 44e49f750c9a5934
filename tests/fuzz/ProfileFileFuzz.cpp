// libFuzzer target for the profile file: any bytes as the file, then a read of every slot, a
// write of one slot, and checks that the written key reads back and every other slot reads as
// before. Any exception from the write is a finding too: the bytes of a fuzz input cannot make
// a write into a writable temporary folder impossible.
//
// Build and run (clang only; the normal build is not affected):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DREELVANE_FUZZ=ON \
//         -DREELVANE_TESTS=OFF -DREELVANE_BENCH=OFF
//   cmake --build build-fuzz --target profile_fuzz
//   mkdir -p build-fuzz/corpus && cp tests/fuzz/corpus/* build-fuzz/corpus/
//   build-fuzz/tests/fuzz/profile_fuzz build-fuzz/corpus -max_total_time=180
//
// Input layout: the first byte picks the slot (1 ... 10), the value written and whether the
// names are spelt in another case; the remaining bytes are the file.
#include "platform/ProfileFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

const QString kValues[] = {
    QStringLiteral("/videos/sunset.avi"), QStringLiteral(""),
    QStringLiteral(" leading"),           QStringLiteral("trailing "),
    QStringLiteral("\"quoted\""),         QStringLiteral("a=b;c#d [Video1]"),
    QStringLiteral("/vidéos/ü.avi"),      QStringLiteral("\""),
};
constexpr int kValueCount = int(sizeof kValues / sizeof kValues[0]);

void Fail(const char* what, int slot) {
    std::fprintf(stderr, "profile fuzz: %s (slot %d)\n", what, slot);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("fuzz.ini"));
    if (size < 1) {
        return 0;
    }
    const int control = data[0];
    const int slot = control % 10 + 1;
    const QString& value = kValues[(control / 10) % kValueCount];
    const bool otherCase = (control & 0x80) != 0;

    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            Fail("cannot prepare the input file", slot);
        }
        file.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }

    reelvane::TIniFile ini(path);
    auto section = [](int n) { return QStringLiteral("Video") + QString::number(n); };
    const QString none = QStringLiteral("<none>");
    QString before[11];
    for (int n = 1; n <= 10; ++n) {
        before[n] = ini.ReadString(section(n), QStringLiteral("Video"), none);
    }
    try {
        const QString name = otherCase ? section(slot).toUpper() : section(slot);
        ini.WriteString(name, otherCase ? QStringLiteral("vIDEO") : QStringLiteral("Video"), value);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "profile fuzz: write failed: %s\n", error.what());
        Fail("write threw", slot);
    }
    for (int n = 1; n <= 10; ++n) {
        const QString after = ini.ReadString(section(n), QStringLiteral("Video"), none);
        if (n == slot && after != value) {
            Fail("written value does not read back", slot);
        }
        if (n != slot && after != before[n]) {
            Fail("another slot changed", n);
        }
    }
    return 0;
}
