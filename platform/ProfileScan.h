#pragma once
// Reading a profile file's text, line by line, by the rules of the classic profile reader as
// SimpleIni's parser applies them (single-line values, quotes stripped; ProfileReference holds
// that reading, which these rules are checked against):
// - lines end at CR, LF or CR LF; a UTF-8 byte-order mark at the start is skipped;
// - blank lines and lines whose first non-blank character is ";" or "#" are skipped;
// - "[name]" starts section `name` (blanks around the name are not part of it) and the rest of
//   its line is ignored; a line starting with "[" but without "]" is ignored as a whole;
// - "key=value" is an entry of the current section (before any header: the section with the
//   empty name), key and value trimmed of blanks; a line without "=", or with nothing before
//   it, is ignored;
// - a value of two characters or more between double quotes loses them;
// - names compare without regard to ASCII case; of repeated entries the last one counts.
// Every byte other than CR, LF, blanks and the characters named is part of a name or value.
#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>
#include <optional>
#include <vector>

namespace reelvane::profile {

struct Span {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype size() const { return end - begin; }
};

inline bool IsNewLine(char c) {
    return c == '\r' || c == '\n';
}
inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
inline QByteArrayView View(QByteArrayView text, Span span) {
    return text.sliced(span.begin, span.size());
}

// One header or entry line as the reader sees it. Spans index the scanned text.
struct Item {
    bool isHeader = false;
    Span section;             // a header's name, or the name of the section an entry belongs to
    Span key;                 // entries only
    Span value;               // entries only: trimmed, quotes included
    qsizetype contentEnd = 0; // end of the line without its line break
    qsizetype lineEnd = 0;    // just past the line break, or the end of the text
};

class Scanner {
public:
    explicit Scanner(QByteArrayView text);
    // Scans from `from`, the start of a line, as if the lines before it had set `section` (the
    // span of the last header's name before it) as the current section.
    Scanner(QByteArrayView text, qsizetype from, Span section);

    // The next header or entry; false at the end of the text.
    bool Next(Item& item);

    // Where the next scan starts, and the current section's name there.
    qsizetype Position() const { return at_; }
    Span Section() const { return section_; }

    // Where the lines begin: after a byte-order mark.
    static qsizetype BodyStart(QByteArrayView text);
    // The start of the line that holds `at`.
    static qsizetype LineStart(QByteArrayView text, qsizetype at);
    // The name of the section that the line starting at `lineStart` belongs to: found by
    // reading back to the header line before it.
    static Span SectionAt(QByteArrayView text, qsizetype lineStart);

private:
    QByteArrayView text_;
    qsizetype at_ = 0;
    Span section_;
};

// Whether `a` and `b` are the same name to the reader (ASCII letters compared without case).
bool SameName(QByteArrayView a, QByteArrayView b);

// The value the reader returns for a value span's bytes: without its surrounding quotes.
QByteArrayView Unquoted(QByteArrayView value);

// The line break the file uses: CR LF when its first line ends so, LF otherwise.
QByteArray LineBreakOf(QByteArrayView text);

// Where `key` of `section` is in a text, and where it would go: what a write needs to know,
// found in one pass that reads only the section's own lines (header lines are found by jumping
// from one "[" to the next, so the other lines cost next to nothing).
struct Placement {
    std::optional<Item> entry; // the last entry for the key: the one the reader takes
    // Where a new entry of the section goes: after the last entry of the section's first block
    // (or right under its header when the block has none), so that comments following the
    // block stay after it. nullopt when the section has no header.
    std::optional<qsizetype> insertionPoint;
};
Placement Locate(QByteArrayView text, QByteArrayView section, QByteArrayView key);

// Every section block of a text (the lines from a header to the next header; first the lines
// before any header), so that many values are found by scanning only their sections' blocks.
// Building it costs one pass over the text and 16 bytes per header. Texts up to 4 GiB.
class SectionIndex {
public:
    explicit SectionIndex(QByteArrayView text);

    // The last entry for `key` in `section`, or nullopt.
    std::optional<Item> Find(QByteArrayView section, QByteArrayView key) const;

private:
    struct Block {
        std::uint32_t nameBegin;
        std::uint32_t nameEnd;
        std::uint32_t bodyBegin; // just past the header line; the block ends at the next header
        Span Name() const { return Span{nameBegin, nameEnd}; }
    };

    QByteArrayView text_;
    std::vector<std::uint32_t> hashes_; // of each block's name, apart so a lookup runs fast
    std::vector<Block> blocks_;         // in file order
};

} // namespace reelvane::profile
