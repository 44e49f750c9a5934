// libFuzzer target for the profile file: any bytes as the file, then a read of every slot, a
// write of one slot, and checks that
// - a file that is no settings file is refused by every read and by the write, and kept whole;
// - every other file reads as SimpleIni reads it, before the write and after it;
// - the write succeeds, the written key reads back, every other slot reads as before;
// - no temporary file is left behind.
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
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/ProfileFile.h"
#include "platform/ProfileReference.h"
#include "platform/ProfileText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>

namespace {

const QString kValues[] = {
    QStringLiteral("/videos/sunset.avi"),
    QStringLiteral(""),
    QStringLiteral(" leading"),
    QStringLiteral("trailing "),
    QStringLiteral("\"quoted\""),
    QStringLiteral("a=b;c#d [Video1]"),
    QStringLiteral("/vidéos/ü.avi"),
    QStringLiteral("\""),
    reelvane::PathFromBytes("/caf\xE9.avi"),
};
constexpr int kValueCount = int(sizeof kValues / sizeof kValues[0]);

[[noreturn]] void Fail(const char* what, int slot) {
    std::fprintf(stderr, "profile fuzz: %s (slot %d)\n", what, slot);
    std::abort();
}

QString Section(int n) {
    return QStringLiteral("Video") + QString::number(n);
}

// The slot's value as read, or nullopt when the read was refused.
std::optional<QString> Read(const QString& path, int n) {
    try {
        return reelvane::TIniFile(path).ReadString(Section(n), QStringLiteral("Video"),
                                                   QStringLiteral("<none>"));
    } catch (const reelvane::EIniFileError&) {
        return std::nullopt;
    }
}

// SimpleIni's reading of the slot in the file's bytes.
QString Reference(const QByteArray& bytes, int n) {
    const reelvane::profile::Decoded decoded = reelvane::profile::DecodeText(bytes);
    const reelvane::profile::ReferenceReading reading(decoded.text->text);
    const std::optional<QByteArray> value =
        reading.Value(Section(n).toUtf8(), QByteArrayLiteral("Video"));
    return value ? reelvane::PathFromBytes(*value) : QStringLiteral("<none>");
}

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
    const QByteArray input(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(input) != input.size()) {
            Fail("cannot prepare the input file", slot);
        }
    }

    const reelvane::profile::Decoded decoded = reelvane::profile::DecodeText(input);
    const bool settingsFile =
        decoded.text && input.size() <= reelvane::profile::kMaxSettingsFileBytes;
    std::optional<QString> before[11];
    for (int n = 1; n <= 10; ++n) {
        before[n] = Read(path, n);
        if (before[n].has_value() != settingsFile) {
            Fail(settingsFile ? "a settings file was refused" : "no settings file was read", n);
        }
        if (settingsFile && *before[n] != Reference(input, n)) {
            Fail("reads differently from SimpleIni", n);
        }
    }
    // Bytes that are not UTF-8 have no place in a UTF-16 file.
    const bool writable =
        settingsFile && (decoded.text->encoding == reelvane::profile::Encoding::Bytes ||
                         !reelvane::HasStrayBytes(value));
    try {
        const QString name = otherCase ? Section(slot).toUpper() : Section(slot);
        reelvane::TIniFile(path).WriteString(
            name, otherCase ? QStringLiteral("vIDEO") : QStringLiteral("Video"), value);
        if (!writable) {
            Fail("a write that should be refused was made", slot);
        }
    } catch (const reelvane::EIniFileError& error) {
        if (writable) {
            std::fprintf(stderr, "profile fuzz: write failed: %s\n", error.what());
            Fail("write refused", slot);
        }
    }
    const QByteArray after = Contents(path);
    if (!writable && after != input) {
        Fail("a refused write changed the file", slot);
    }
    if (QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size() != 1) {
        Fail("a temporary file was left behind", slot);
    }
    for (int n = 1; n <= 10 && writable; ++n) {
        const std::optional<QString> now = Read(path, n);
        if (!now || (n == slot && *now != value) || (n != slot && *now != *before[n])) {
            Fail(n == slot ? "written value does not read back" : "another slot changed", n);
        }
        if (*now != Reference(after, n)) {
            Fail("the written file reads differently from SimpleIni", n);
        }
    }
    return 0;
}
