#include "platform/ProfileScan.h"

namespace reelvane::profile {
namespace {

bool IsNewLine(char c) {
    return c == '\r' || c == '\n';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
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
std::uint32_t NameHash(QByteArrayView name) {
    std::uint32_t hash = 2166136261u;
    for (char c : name) {
        hash = (hash ^ std::uint8_t(LowerAscii(c))) * 16777619u;
    }
    return hash;
}

QByteArrayView View(QByteArrayView text, Span span) {
    return text.sliced(span.begin, span.size());
}

} // namespace

Scanner::Scanner(QByteArrayView text) : text_(text), at_(BodyStart(text)), section_{at_, at_} {}

Scanner::Scanner(QByteArrayView text, qsizetype from, Span section)
    : text_(text), at_(from), section_(section) {}

qsizetype Scanner::BodyStart(QByteArrayView text) {
    return text.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

bool Scanner::Next(Item& item) {
    const char* d = text_.data();
    const qsizetype end = text_.size();
    auto toLineEnd = [&](qsizetype p) {
        while (p < end && !IsNewLine(d[p])) {
            ++p;
        }
        return p;
    };
    auto skipLineBreak = [&](qsizetype p) {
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
        if (IsComment(d[p])) {
            p = toLineEnd(p);
            continue;
        }
        if (d[p] == '[') {
            ++p;
            while (p < end && IsBlank(d[p])) {
                ++p;
            }
            const qsizetype nameBegin = p;
            while (p < end && d[p] != ']' && !IsNewLine(d[p])) {
                ++p;
            }
            if (p >= end || d[p] != ']') {
                continue; // no "]" on the line: the line is ignored
            }
            qsizetype nameEnd = p;
            while (nameEnd > nameBegin && IsBlank(d[nameEnd - 1])) {
                --nameEnd;
            }
            section_ = Span{nameBegin, nameEnd};
            item = Item{};
            item.isHeader = true;
            item.section = section_;
            item.contentEnd = toLineEnd(p + 1);
            item.lineEnd = skipLineBreak(item.contentEnd);
            at_ = item.lineEnd;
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
        item = Item{};
        item.section = section_;
        item.key = Span{keyBegin, keyEnd};
        item.value = Span{valueBegin, valueEnd};
        item.contentEnd = contentEnd;
        item.lineEnd = skipLineBreak(contentEnd);
        at_ = item.lineEnd;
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

SectionIndex::SectionIndex(QByteArrayView text) : text_(text) {
    const qsizetype start = Scanner::BodyStart(text);
    blocks_.push_back(Block{NameHash({}), false, Span{start, start}, start});
    Scanner scanner(text);
    Item item;
    while (scanner.Next(item)) {
        if (item.isHeader) {
            blocks_.push_back(
                Block{NameHash(View(text, item.section)), true, item.section, item.lineEnd});
        }
    }
}

template <typename Visit>
void SectionIndex::ForEachBlockOf(QByteArrayView section, Visit visit) const {
    const std::uint32_t hash = NameHash(section);
    for (const Block& block : blocks_) {
        if (block.nameHash == hash && SameName(View(text_, block.name), section)) {
            if (!visit(block)) {
                return;
            }
        }
    }
}

std::optional<Item> SectionIndex::Find(QByteArrayView section, QByteArrayView key) const {
    std::optional<Item> found;
    ForEachBlockOf(section, [&](const Block& block) {
        Scanner scanner(text_, block.bodyBegin, block.name);
        Item item;
        while (scanner.Next(item) && !item.isHeader) {
            if (SameName(View(text_, item.key), key)) {
                found = item;
            }
        }
        return true;
    });
    return found;
}

std::optional<qsizetype> SectionIndex::InsertionPoint(QByteArrayView section) const {
    std::optional<qsizetype> at;
    ForEachBlockOf(section, [&](const Block& block) {
        if (!block.hasHeader) {
            return true;
        }
        at = block.bodyBegin;
        Scanner scanner(text_, block.bodyBegin, block.name);
        Item item;
        while (scanner.Next(item) && !item.isHeader) {
            at = item.lineEnd;
        }
        return false;
    });
    return at;
}

} // namespace reelvane::profile
