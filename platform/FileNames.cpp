/*
 * Carries file names, which on disk are plain bytes, through QString and back without loss. Valid
 * UTF-8 decodes as usual, and a byte that fits no valid sequence becomes a lone low surrogate that
 * holds its value. PathToBytes turns those units back into the same bytes, so a path goes to the
 * file system through it or FsPath, not through a plain toUtf8. ReadableName gives text for
 * display only, since its replacements can't be turned back into the bytes.
 */
#include "platform/FileNames.h"

#include <array>
#include <cstdint>

namespace reelvane {

namespace {

constexpr char16_t kEscapeBase = 0xDC00; // stray byte b (0x80..0xFF) is U+DC00 + b

// Length of the valid UTF-8 sequence at `at`, or 0 when the byte there starts none.
// Overlong forms, encoded surrogates and code points past U+10FFFF are not valid.
int ValidSequenceLength(const unsigned char* data, qsizetype size, qsizetype at,
                        char32_t* codePoint) {
    const unsigned char lead = data[at];
    int length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        // The minimum is the smallest code point that needs this length: C0 80 decodes to 0, below
        // 0x80, and is refused as overlong.
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return 0;
    }
    if (at + length > size) {
        return 0;
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = data[at + i];
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        value = (value << 6) | (next & 0x3F);
    }
    // Surrogates must fail here to keep the escapes unambiguous: ED B2 80 would decode to U+DC80,
    // the escape of the single byte 0x80. Refused, it becomes three stray bytes and converts back
    // exactly.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    *codePoint = value;
    return length;
}

bool IsStrayByte(char16_t unit) {
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF;
}

// Windows-1252 for 0x80..0x9F (the five bytes it leaves undefined show as U+FFFD);
// 0xA0..0xFF are the same in Latin-1.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

} // namespace

QString PathFromBytes(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    QString path;
    path.reserve(size);
    for (qsizetype at = 0; at < size;) {
        char32_t codePoint = 0;
        const int length = ValidSequenceLength(data, size, at, &codePoint);
        if (length == 0) {
            // Only bytes from 0x80 up get here, so 0xE9 becomes U+DCE9. Stepping a single byte
            // lets a valid sequence start at the very next one.
            path.append(QChar(char16_t(kEscapeBase + data[at])));
            ++at;
            continue;
        }
        if (codePoint >= 0x10000) {
            const char32_t high = codePoint - 0x10000;
            path.append(QChar(char16_t(0xD800 + (high >> 10))));
            // This half can fall in the escape range: U+1F480 is stored as D83D DC80. The other
            // functions therefore look at the unit before it to tell it from a stray byte.
            path.append(QChar(char16_t(0xDC00 + (high & 0x3FF))));
        } else {
            path.append(QChar(char16_t(codePoint)));
        }
        at += length;
    }
    return path;
}

QByteArray PathToBytes(const QString& path) {
    if (!HasStrayBytes(path)) {
        return path.toUtf8();
    }
    QByteArray bytes;
    bytes.reserve(path.size() * 2);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        // A low surrogate right after a high one is half of an ordinary character.
        const bool paired = i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode());
        if (IsStrayByte(unit) && !paired) {
            // The text since the last stray byte is encoded as one run, because toUtf8 can't
            // encode a lone surrogate: "a", U+DCE9, "b" gives 61 E9 62.
            bytes.append(QStringView(path).mid(runStart, i - runStart).toUtf8());
            bytes.append(char(unit - kEscapeBase));
            runStart = i + 1;
        }
    }
    bytes.append(QStringView(path).mid(runStart).toUtf8());
    return bytes;
}

std::filesystem::path FsPath(const QString& path) {
    const QByteArray bytes = PathToBytes(path);
    return std::filesystem::path(std::string(bytes.constData(), std::size_t(bytes.size())));
}

QString PathFromFs(const std::filesystem::path& path) {
    const std::string& native = path.native();
    return PathFromBytes(QByteArray(native.data(), qsizetype(native.size())));
}

bool HasStrayBytes(const QString& path) {
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (IsStrayByte(unit) && !(i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode()))) {
            return true;
        }
    }
    return false;
}

QString ReadableName(const QString& path) {
    if (!HasStrayBytes(path)) {
        return path;
    }
    QString readable = path;
    for (qsizetype i = 0; i < readable.size(); ++i) {
        const char16_t unit = readable.at(i).unicode();
        if (IsStrayByte(unit) && !(i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode()))) {
            const unsigned byte = unit - kEscapeBase;
            // 0x93 takes table entry 19, a left double quote, while 0xE9 is its own code point,
            // U+00E9.
            readable[i] = QChar(byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t(byte));
        }
    }
    return readable;
}

QString NotARegularFile(const QString& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    // Links are followed, so a link to a regular file passes. With the error argument a failure
    // doesn't throw; one other than a missing file ends in the default case.
    const fs::file_status status = fs::status(FsPath(path), error);
    switch (status.type()) {
    case fs::file_type::regular:
        return {};
    case fs::file_type::directory:
        return QStringLiteral("a folder");
    case fs::file_type::fifo:
        return QStringLiteral("a pipe (FIFO)");
    case fs::file_type::character:
    case fs::file_type::block:
        return QStringLiteral("a device");
    case fs::file_type::socket:
        return QStringLiteral("a socket");
    case fs::file_type::not_found:
        // The link itself is examined here, which tells a dangling link from a name that doesn't
        // exist.
        return fs::is_symlink(fs::symlink_status(FsPath(path), error))
                   ? QStringLiteral("a link to nothing")
                   : QStringLiteral("missing");
    default:
        return QStringLiteral("not a regular file");
    }
}

} // namespace reelvane
