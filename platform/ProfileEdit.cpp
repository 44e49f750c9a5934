#include "platform/ProfileEdit.h"

#include <vector>

namespace reelvane::profile {
namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool IsNewLine(char c) {
    return c == '\r' || c == '\n';
}
bool IsComment(char c) {
    return c == ';' || c == '#';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

bool SameName(const char* data, qsizetype begin, qsizetype end, const QByteArray& name) {
    if (end - begin != name.size()) {
        return false;
    }
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (LowerAscii(data[begin + i]) != LowerAscii(name[i])) {
            return false;
        }
    }
    return true;
}

struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
};

// One key line as the reader sees it.
struct Entry {
    Span section; // name of the section it belongs to (empty span: before any header)
    Span key;
    Span value;            // trimmed value, quotes included
    qsizetype lineEnd = 0; // just past the line break, or the end of the readable text
};

struct Header {
    Span name;
    qsizetype lineEnd = 0;
};

struct Layout {
    qsizetype start = 0; // after a byte-order mark
    qsizetype end = 0;   // the first NUL byte, or the text's size
    std::vector<Header> headers;
    std::vector<Entry> entries; // in file order
    // "[" of header lines without a closing "]" on the same line; see ReadableText.
    std::vector<qsizetype> malformedHeaders;
    QByteArray lineBreak = "\n";
};

// Mirrors the reader's parse of ReadableText step by step; see the header for the rules.
Layout Scan(const QByteArray& text) {
    Layout layout;
    const char* d = text.constData();
    const qsizetype size = text.size();
    if (size >= 3 && d[0] == '\xEF' && d[1] == '\xBB' && d[2] == '\xBF') {
        layout.start = 3;
    }
    layout.end = text.indexOf('\0', layout.start);
    if (layout.end < 0) {
        layout.end = size;
    }
    const qsizetype end = layout.end;
    const qsizetype firstLf = text.indexOf('\n', layout.start);
    if (firstLf > layout.start && firstLf < end && d[firstLf - 1] == '\r') {
        layout.lineBreak = "\r\n";
    }

    auto skipLineBreak = [&](qsizetype p) {
        if (p < end && IsNewLine(d[p])) {
            p += (d[p] == '\r' && p + 1 < end && d[p + 1] == '\n') ? 2 : 1;
        }
        return p;
    };
    auto toLineEnd = [&](qsizetype p) {
        while (p < end && !IsNewLine(d[p])) {
            ++p;
        }
        return p;
    };

    Span section{layout.start, layout.start};
    qsizetype p = layout.start;
    while (p < end) {
        while (p < end && IsSpace(d[p])) {
            ++p;
        }
        if (p >= end) {
            break;
        }
        if (IsComment(d[p])) {
            p = toLineEnd(p);
            continue;
        }
        if (d[p] == '[') {
            const qsizetype bracket = p++;
            while (p < end && IsBlank(d[p])) {
                ++p;
            }
            const qsizetype nameBegin = p;
            while (p < end && d[p] != ']' && !IsNewLine(d[p])) {
                ++p;
            }
            if (p >= end || d[p] != ']') {
                layout.malformedHeaders.push_back(bracket);
                continue;
            }
            qsizetype nameEnd = p;
            while (nameEnd > nameBegin && IsSpace(d[nameEnd - 1])) {
                --nameEnd;
            }
            section = Span{nameBegin, nameEnd};
            p = toLineEnd(p + 1);
            layout.headers.push_back(Header{section, skipLineBreak(p)});
            continue;
        }
        const qsizetype keyBegin = p;
        while (p < end && d[p] != '=' && !IsNewLine(d[p])) {
            ++p;
        }
        if (p >= end || d[p] != '=') {
            continue; // a line without "=" is not an entry
        }
        if (p == keyBegin) {
            p = toLineEnd(p);
            continue; // an empty key is not an entry
        }
        qsizetype keyEnd = p;
        while (keyEnd > keyBegin && IsSpace(d[keyEnd - 1])) {
            --keyEnd;
        }
        ++p;
        while (p < end && IsBlank(d[p])) {
            ++p;
        }
        const qsizetype valueBegin = p;
        p = toLineEnd(p);
        qsizetype valueEnd = p;
        while (valueEnd > valueBegin && IsSpace(d[valueEnd - 1])) {
            --valueEnd;
        }
        p = skipLineBreak(p);
        layout.entries.push_back(
            Entry{section, Span{keyBegin, keyEnd}, Span{valueBegin, valueEnd}, p});
    }
    return layout;
}

bool HasForbiddenByte(const QByteArray& s) {
    for (char c : s) {
        if (c == '\0' || IsNewLine(c)) {
            return true;
        }
    }
    return false;
}

bool HasOuterBlank(const QByteArray& s) {
    return !s.isEmpty() && (IsBlank(s.front()) || IsBlank(s.back()));
}

// Inserts whole lines at `at`, which is just past a line break or the end of the readable
// text; a line break goes first when the text before `at` does not end in one.
QByteArray InsertLines(const QByteArray& text, const Layout& layout, qsizetype at,
                       QByteArray lines) {
    if (at > layout.start && !IsNewLine(text[at - 1])) {
        lines.prepend(layout.lineBreak);
    }
    QByteArray result = text;
    result.insert(at, lines);
    return result;
}

} // namespace

bool IsWritableSectionName(const QByteArray& section) {
    return !section.isEmpty() && !HasForbiddenByte(section) && !HasOuterBlank(section) &&
           !section.contains(']');
}

bool IsWritableKeyName(const QByteArray& key) {
    return !key.isEmpty() && !HasForbiddenByte(key) && !HasOuterBlank(key) && !key.contains('=') &&
           !IsComment(key.front()) && key.front() != '[';
}

bool IsWritableValue(const QByteArray& value) {
    return !HasForbiddenByte(value);
}

QByteArray EncodeValue(const QByteArray& value) {
    const bool quotedAlready = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (HasOuterBlank(value) || quotedAlready) {
        return '"' + value + '"';
    }
    return value;
}

QByteArray SetValue(const QByteArray& text, const QByteArray& section, const QByteArray& key,
                    const QByteArray& encodedValue) {
    const Layout layout = Scan(text);
    const char* d = text.constData();
    auto inSection = [&](const Span& s) { return SameName(d, s.begin, s.end, section); };

    // The last occurrence is the one the reader returns, so that is the one to replace.
    for (auto it = layout.entries.rbegin(); it != layout.entries.rend(); ++it) {
        if (inSection(it->section) && SameName(d, it->key.begin, it->key.end, key)) {
            QByteArray result = text;
            result.replace(it->value.begin, it->value.end - it->value.begin, encodedValue);
            return result;
        }
    }

    const QByteArray keyLine = key + '=' + encodedValue + layout.lineBreak;
    for (const Header& header : layout.headers) {
        if (!inSection(header.name)) {
            continue;
        }
        // The new key goes after the last entry of this header's block, so comments that
        // follow the block stay after it.
        qsizetype at = header.lineEnd;
        for (const Entry& entry : layout.entries) {
            if (entry.section.begin == header.name.begin) {
                at = entry.lineEnd;
            }
        }
        return InsertLines(text, layout, at, keyLine);
    }

    return InsertLines(text, layout, layout.end, '[' + section + ']' + layout.lineBreak + keyLine);
}

QByteArray ReadableText(const QByteArray& text) {
    QByteArray readable = text;
    for (qsizetype bracket : Scan(text).malformedHeaders) {
        readable[bracket] = ';';
    }
    return readable;
}

} // namespace reelvane::profile
