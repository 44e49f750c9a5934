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
    // Scans from `from`, the start of a line in the body of `section` (a header's name span).
    Scanner(QByteArrayView text, qsizetype from, Span section);

    // The next header or entry; false at the end of the text.
    bool Next(Item& item);

    // Where the lines begin: after a byte-order mark.
    static qsizetype BodyStart(QByteArrayView text);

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

// Every section block of a text (the lines from a header to the next header; first the lines
// before any header), so that a value is found by scanning only the blocks of its section.
// Building it costs one pass over the text and no allocation per line.
class SectionIndex {
public:
    explicit SectionIndex(QByteArrayView text);

    // The last entry for `key` in `section`, or nullopt.
    std::optional<Item> Find(QByteArrayView section, QByteArrayView key) const;

    // Where a new entry of `section` goes: after the last entry of the section's first block
    // (or right under its header when the block has none), so that comments following the
    // block stay after it. nullopt when the section has no header.
    std::optional<qsizetype> InsertionPoint(QByteArrayView section) const;

private:
    struct Block {
        std::uint32_t nameHash;
        bool hasHeader;
        Span name;
        qsizetype bodyBegin; // just past the header line; the block ends at the next header
    };
    template <typename Visit> void ForEachBlockOf(QByteArrayView section, Visit visit) const;

    QByteArrayView text_;
    std::vector<Block> blocks_;
};

} // namespace reelvane::profile
