#pragma once
// The reading of a profile file's text by SimpleIni, the library whose rules the program's
// own reader (platform/ProfileScan.h) follows. The tests, the fuzzer and the benchmark hold
// the program's reading against this one; the program itself does not use it (it is not part
// of the program's library).
#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <optional>

namespace reelvane::profile {

class ReferenceReading {
public:
    // `text` as DecodeText gives it (no NUL byte).
    explicit ReferenceReading(QByteArrayView text);
    ~ReferenceReading();

    bool Loaded() const;
    // The value SimpleIni returns for `key` of `section`, or nullopt when it has none.
    std::optional<QByteArray> Value(QByteArrayView section, QByteArrayView key) const;

private:
    struct Parsed;
    std::unique_ptr<Parsed> parsed_;
};

} // namespace reelvane::profile
