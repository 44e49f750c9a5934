#include "platform/ProfileScan.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace reelvane::profile {
namespace {

bool IsSpace(char c) {
    return IsBlank(c) || IsNewLine(c);
}
bool IsComment(char c) {
    return c == ';' || c == '#';
}

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

// FNV-1a over the name as the reader compares it.
inline std::uint32_t NameHash(QByteArrayView name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash = (hash ^ std::uint8_t(LowerAscii(c))) * 16777619u;
    }
    return hash;
}

// Reads the header line whose "[" is at `p`, up to `end` (the text's or the line's): the name
// between the brackets without the blanks around it. Leaves `p` at the "]", or at the line's
// end when the line has none; false then, and the line is no header.
bool ReadHeader(const char* d, qsizetype end, qsizetype& p, Span& name) {
    ++p;
    while (p < end && IsBlank(d[p])) {
        ++p;
    }
    const qsizetype nameBegin = p;
    while (p < end && d[p] != ']' && !IsNewLine(d[p])) {
        ++p;
    }
    if (p >= end || d[p] != ']') {
        return false;
    }
    qsizetype nameEnd = p;
    while (nameEnd > nameBegin && IsBlank(d[nameEnd - 1])) {
        --nameEnd;
    }
    name = Span{nameBegin, nameEnd};
    return true;
}

} // namespace

Scanner::Scanner(QByteArrayView text) : text_(text), at_(BodyStart(text)), section_{at_, at_} {}

Scanner::Scanner(QByteArrayView text, qsizetype from, Span section)
    : text_(text), at_(from), section_(section) {}

qsizetype Scanner::BodyStart(QByteArrayView text) {
    return text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

qsizetype Scanner::LineStart(QByteArrayView text, qsizetype at) {
    const qsizetype start = BodyStart(text);
    while (at > start && !IsNewLine(text[at - 1])) {
        --at;
    }
    return std::max(at, start);
}

Span Scanner::SectionAt(QByteArrayView text, qsizetype lineStart) {
    const qsizetype start = BodyStart(text);
    qsizetype lineEnd = lineStart;
    while (lineEnd > start) {
        const qsizetype begin = LineStart(text, lineEnd - 1);
        // A header line as Next reads it: "[" first after blanks, a "]" later on the line.
        qsizetype p = begin;
        while (p < lineEnd && IsBlank(text[p])) {
            ++p;
        }
        Span name;
        if (p < lineEnd && text[p] == '[' && ReadHeader(text.data(), lineEnd, p, name)) {
            return name;
        }
        lineEnd = begin;
    }
    return Span{start, start};
}

bool Scanner::Next(Item& item) {
    const char* const d = text_.data();
    const qsizetype end = text_.size();
    auto toLineEnd = [d, end](qsizetype p) {
        while (p < end && !IsNewLine(d[p])) {
            ++p;
        }
        return p;
    };
    auto skipLineBreak = [d, end](qsizetype p) {
        if (p < end) {
            p += (d[p] == '\r' && p + 1 < end && d[p + 1] == '\n') ? 2 : 1;
        }
        return p;
    };

    qsizetype p = at_;
    while (p < end) {
        while (p < end && IsSpace(d[p])) {
            ++p;
        }
        if (p >= end) {
            break;
        }
        const char first = d[p];
        if (IsComment(first)) {
            p = toLineEnd(p);
            continue;
        }
        if (first == '[') {
            Span name;
            if (!ReadHeader(d, end, p, name)) {
                continue; // no "]" on the line: the line is ignored
            }
            section_ = name;
            item.isHeader = true;
            item.section = section_;
            item.key = Span{};
            item.value = Span{};
            item.contentEnd = toLineEnd(p + 1);
            item.lineEnd = at_ = skipLineBreak(item.contentEnd);
            return true;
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
            continue; // nor is one with an empty key
        }
        qsizetype keyEnd = p;
        while (keyEnd > keyBegin && IsBlank(d[keyEnd - 1])) {
            --keyEnd;
        }
        ++p;
        while (p < end && IsBlank(d[p])) {
            ++p;
        }
        const qsizetype valueBegin = p;
        const qsizetype contentEnd = toLineEnd(p);
        qsizetype valueEnd = contentEnd;
        while (valueEnd > valueBegin && IsBlank(d[valueEnd - 1])) {
            --valueEnd;
        }
        item.isHeader = false;
        item.section = section_;
        item.key = Span{keyBegin, keyEnd};
        item.value = Span{valueBegin, valueEnd};
        item.contentEnd = contentEnd;
        item.lineEnd = at_ = skipLineBreak(contentEnd);
        return true;
    }
    at_ = end;
    return false;
}

bool SameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}

QByteArrayView Unquoted(QByteArrayView value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        return value.sliced(1, value.size() - 2);
    }
    return value;
}

QByteArray LineBreakOf(QByteArrayView text) {
    const qsizetype firstLf = text.indexOf('\n');
    return firstLf > 0 && text[firstLf - 1] == '\r' ? QByteArray("\r\n") : QByteArray("\n");
}

namespace {

// Calls `visit(name, bodyBegin)` for every header line of `text` in order: the name's span and
// where its section's lines start (just past the header line). Header lines are the lines whose
// first character other than blanks is "[" and which hold a "]" after it; memchr jumps from one
// "[" to the next, and a header line is read exactly as Scanner::Next reads it.
template <typename Visit> void ForEachHeader(QByteArrayView text, Visit visit) {
    const char* const d = text.data();
    const qsizetype start = Scanner::BodyStart(text);
    const qsizetype end = text.size();
    qsizetype p = start;
    while (p < end) {
        const void* bracket = std::memchr(d + p, '[', std::size_t(end - p));
        if (!bracket) {
            break;
        }
        p = static_cast<const char*>(bracket) - d;
        qsizetype lineStart = p;
        while (lineStart > start && IsBlank(d[lineStart - 1])) {
            --lineStart;
        }
        if (lineStart > start && !IsNewLine(d[lineStart - 1])) {
            ++p;
            continue; // a "[" inside a line
        }
        Span name;
        if (!ReadHeader(d, end, p, name)) {
            continue; // no "]" on the line: not a header
        }
        while (p < end && !IsNewLine(d[p])) {
            ++p;
        }
        if (p < end) {
            p += (d[p] == '\r' && p + 1 < end && d[p + 1] == '\n') ? 2 : 1;
        }
        visit(name, p);
    }
}

// The entries of the block whose lines start at `bodyBegin`, up to the next header.
template <typename Visit>
void ForEachEntryOfBlock(QByteArrayView text, qsizetype bodyBegin, Span name, Visit visit) {
    Scanner scanner(text, bodyBegin, name);
    Item item;
    while (scanner.Next(item) && !item.isHeader) {
        visit(item);
    }
}

} // namespace

Placement Locate(QByteArrayView text, QByteArrayView section, QByteArrayView key) {
    Placement placement;
    auto visitBlock = [&](Span name, qsizetype bodyBegin, bool hasHeader) {
        if (!SameName(View(text, name), section)) {
            return;
        }
        const bool first = hasHeader && !placement.insertionPoint;
        if (first) {
            placement.insertionPoint = bodyBegin;
        }
        ForEachEntryOfBlock(text, bodyBegin, name, [&](const Item& item) {
            if (SameName(View(text, item.key), key)) {
                placement.entry = item;
            }
            if (first) {
                placement.insertionPoint = item.lineEnd;
            }
        });
    };
    const qsizetype start = Scanner::BodyStart(text);
    visitBlock(Span{start, start}, start, false);
    ForEachHeader(text, [&](Span name, qsizetype bodyBegin) { visitBlock(name, bodyBegin, true); });
    return placement;
}

SectionIndex::SectionIndex(QByteArrayView text) : text_(text) {
    // Room for a section every 16 bytes, more than a file of slots needs, so the index is
    // seldom moved while it grows.
    hashes_.reserve(std::size_t(text.size() / 16 + 16));
    blocks_.reserve(std::size_t(text.size() / 16 + 16));
    auto add = [&](Span name, qsizetype bodyBegin) {
        hashes_.push_back(NameHash(View(text, name)));
        blocks_.push_back(
            Block{std::uint32_t(name.begin), std::uint32_t(name.end), std::uint32_t(bodyBegin)});
    };
    const qsizetype start = Scanner::BodyStart(text);
    add(Span{start, start}, start);
    ForEachHeader(text, add);
}

std::optional<Item> SectionIndex::Find(QByteArrayView section, QByteArrayView key) const {
    std::optional<Item> found;
    const std::uint32_t hash = NameHash(section);
    const std::uint32_t* const hashes = hashes_.data();
    const std::size_t count = hashes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const Block& block = blocks_[i];
        if (hashes[i] == hash && SameName(View(text_, block.Name()), section)) {
            ForEachEntryOfBlock(text_, block.bodyBegin, block.Name(), [&](const Item& item) {
                if (SameName(View(text_, item.key), key)) {
                    found = item;
                }
            });
        }
    }
    return found;
}

} // namespace reelvane::profile
