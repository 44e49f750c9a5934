#pragma once
// What a settings file's bytes are as text. Settings files are plain text in the system's
// code page or UTF-8 (a UTF-8 byte-order mark is kept), or UTF-16 with a byte-order mark, as
// the classic profile functions write for Unicode files. A UTF-16 file is edited as UTF-8 and
// written back as UTF-16 in its own byte order, so every character it held stays as it was.
//
// Anything else is not a settings file: more bytes than a person would ever write by hand, a
// NUL (binary data, or a file zero-filled by a crash), broken UTF-16. Such a file is refused
// with the reason, never read as empty and never rewritten.
#include <QByteArray>
#include <QString>
#include <optional>

namespace reelvane::profile {

// The largest settings file read: over three times a file of 200,000 slot sections (2.7 MB),
// a thousand times any file written by hand. Past that a file is no settings file, and
// reading it would only cost time and memory.
inline constexpr qint64 kMaxSettingsFileBytes = 8 * 1024 * 1024;

enum class Encoding { Bytes, Utf16LittleEndian, Utf16BigEndian };

struct Text {
    QByteArray text; // UTF-8 for a UTF-16 file, the bytes themselves otherwise
    Encoding encoding = Encoding::Bytes;
};

struct Decoded {
    std::optional<Text> text;
    QString problem; // why the bytes are not a settings file, when `text` is empty
};

Decoded DecodeText(const QByteArray& bytes);

// The file's bytes for `text`; nullopt when the text cannot be written in its encoding (bytes
// that are not UTF-8 in a UTF-16 file).
std::optional<QByteArray> EncodeText(const Text& text);

// The reason a file of `size` bytes is refused.
QString TooLargeProblem(qint64 size);

} // namespace reelvane::profile
