#include "platform/ProfileReference.h"

// Only the byte interface is used; the parser's template code is compiled here, so nothing
// links against Debian's prebuilt copy.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

namespace reelvane::profile {
namespace {

// The one rule where the program's reader and SimpleIni part: a line that starts with "[" but
// has no "]" is ignored as a whole. SimpleIni would look for the section name across the
// following lines, and after giving up it keeps a pointer into the broken line as the current
// section's name, so the keys below would land in a section named by whatever text follows.
// Turned into a comment line, it reads as the program reads it.
QByteArray WithUnclosedHeadersAsComments(QByteArrayView text) {
    QByteArray readable = text.toByteArray();
    qsizetype lineStart = text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    while (lineStart < readable.size()) {
        qsizetype lineEnd = lineStart;
        while (lineEnd < readable.size() && readable[lineEnd] != '\n' &&
               readable[lineEnd] != '\r') {
            ++lineEnd;
        }
        qsizetype first = lineStart;
        while (first < lineEnd && (readable[first] == ' ' || readable[first] == '\t')) {
            ++first;
        }
        if (first < lineEnd && readable[first] == '[') {
            const qsizetype bracket = readable.indexOf(']', first);
            if (bracket < 0 || bracket >= lineEnd) {
                readable[first] = ';';
            }
        }
        lineStart = lineEnd + 1;
    }
    return readable;
}

} // namespace

struct ReferenceReading::Parsed {
    QByteArray text;
    CSimpleIniA ini;
    bool loaded = false;
};

ReferenceReading::ReferenceReading(QByteArrayView text) : parsed_(std::make_unique<Parsed>()) {
    parsed_->text = WithUnclosedHeadersAsComments(text);
    parsed_->ini.SetQuotes(true);
    parsed_->loaded =
        parsed_->ini.LoadData(parsed_->text.constData(), std::size_t(parsed_->text.size())) >= 0;
}

ReferenceReading::~ReferenceReading() = default;

bool ReferenceReading::Loaded() const {
    return parsed_->loaded;
}

std::optional<QByteArray> ReferenceReading::Value(QByteArrayView section,
                                                  QByteArrayView key) const {
    const char* value = parsed_->ini.GetValue(section.toByteArray().constData(),
                                              key.toByteArray().constData(), nullptr);
    if (!value) {
        return std::nullopt;
    }
    return QByteArray(value);
}

} // namespace reelvane::profile
