/*
 * Turns a settings file's bytes into text that can be edited, and edited text back into bytes.
 * DecodeText chooses the encoding from the first two bytes and stores it beside the text;
 * EncodeText relies on that stored value to write the same form again. Files without a UTF-16 mark
 * pass through both ways byte for byte. A refusal comes back as an empty optional, from DecodeText
 * with a reason to show.
 */
#include "platform/ProfileText.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace reelvane::profile {
namespace {

// The text of UTF-16 code units in the given byte order; nullopt for an odd byte count or a
// surrogate without its partner.
std::optional<QString> FromUtf16(QByteArrayView units, bool bigEndian) {
    if (units.size() % 2 != 0) {
        return std::nullopt;
    }
    QString text(units.size() / 2, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto first = std::uint8_t(units[2 * i]);
        const auto second = std::uint8_t(units[2 * i + 1]);
        out[i] = bigEndian ? char16_t(first << 8 | second) : char16_t(second << 8 | first);
    }
    // A high surrogate followed by a low one is stepped over as a pair; any other surrogate is
    // alone and makes the text invalid.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (QChar::isHighSurrogate(out[i]) && i + 1 < text.size() &&
            QChar::isLowSurrogate(out[i + 1])) {
            ++i;
        } else if (QChar::isSurrogate(out[i])) {
            return std::nullopt;
        }
    }
    return text;
}

QString NulProblem(const QByteArray& text, qsizetype at) {
    const qsizetype line = text.first(at).count('\n') + 1;
    return QStringLiteral("it holds a NUL character on line %1, so it is not a settings file")
        .arg(line);
}

} // namespace

Decoded DecodeText(const QByteArray& bytes) {
    Text text;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool bigEndian = bytes[0] == '\xFE';
        const std::optional<QString> decoded =
            FromUtf16(QByteArrayView(bytes).sliced(2), bigEndian);
        if (!decoded) {
            return {std::nullopt,
                    QStringLiteral("it starts as UTF-16 text but is not valid UTF-16")};
        }
        text.text = decoded->toUtf8();
        text.encoding = bigEndian ? Encoding::Utf16BigEndian : Encoding::Utf16LittleEndian;
    } else {
        text.text = bytes;
    }
    // Searched after the conversion, because plain letters in UTF-16 have a zero byte each and
    // would all match in the raw bytes.
    if (const qsizetype nul = text.text.indexOf('\0'); nul >= 0) {
        return {std::nullopt, NulProblem(text.text, nul)};
    }
    return {std::move(text), QString()};
}

std::optional<QByteArray> EncodeText(const Text& text) {
    if (text.encoding == Encoding::Bytes) {
        return text.text;
    }
    // A leading U+FEFF is a character of the file here, not a mark to drop.
    QStringDecoder fromUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    const QString unicode = fromUtf8(text.text);
    // Comparing the text encoded again also refuses input that would not come back byte for byte.
    if (fromUtf8.hasError() || unicode.toUtf8() != text.text) {
        return std::nullopt; // bytes that are not UTF-8 have no UTF-16 form
    }
    // Writes the byte-order mark that DecodeText cut off.
    QStringEncoder toUtf16(text.encoding == Encoding::Utf16BigEndian ? QStringEncoder::Utf16BE
                                                                     : QStringEncoder::Utf16LE,
                           QStringEncoder::Flag::WriteBom);
    return QByteArray(toUtf16(unicode));
}

QString TooLargeProblem(qint64 size) {
    const QLocale c = QLocale::c();
    return QStringLiteral("at %1 it is too large for a settings file (at most %2)")
        .arg(c.formattedDataSize(size, 1, QLocale::DataSizeTraditionalFormat),
             c.formattedDataSize(kMaxSettingsFileBytes, 0, QLocale::DataSizeTraditionalFormat));
}

} // namespace reelvane::profile
