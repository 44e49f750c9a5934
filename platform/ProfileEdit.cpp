#include "platform/ProfileEdit.h"

namespace reelvane::profile {
namespace {

bool IsNewLine(char c) {
    return c == '\r' || c == '\n';
}
bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool HasForbiddenByte(QByteArrayView s) {
    for (char c : s) {
        if (c == '\0' || IsNewLine(c)) {
            return true;
        }
    }
    return false;
}

bool HasOuterBlank(QByteArrayView s) {
    return !s.isEmpty() && (IsBlank(s.front()) || IsBlank(s.back()));
}

QByteArrayView View(QByteArrayView text, Span span) {
    return text.sliced(span.begin, span.size());
}

// Inserts whole lines at `at`, which is just past a line break or the end of the text; a line
// break goes first when the text before `at` does not end in one.
QByteArray InsertLines(QByteArrayView text, qsizetype at, QByteArray lines) {
    if (at > Scanner::BodyStart(text) && !IsNewLine(text[at - 1])) {
        lines.prepend(LineBreakOf(text));
    }
    QByteArray result;
    result.reserve(text.size() + lines.size());
    result.append(text.first(at)).append(lines).append(text.sliced(at));
    return result;
}

bool SameItem(QByteArrayView a, const Item& x, QByteArrayView b, const Item& y) {
    return x.isHeader == y.isHeader && View(a, x.section) == View(b, y.section) &&
           View(a, x.key) == View(b, y.key) && View(a, x.value) == View(b, y.value);
}

} // namespace

bool IsWritableSectionName(QByteArrayView section) {
    return !section.isEmpty() && !HasForbiddenByte(section) && !HasOuterBlank(section) &&
           !section.contains(']');
}

bool IsWritableKeyName(QByteArrayView key) {
    return !key.isEmpty() && !HasForbiddenByte(key) && !HasOuterBlank(key) && !key.contains('=') &&
           key.front() != ';' && key.front() != '#' && key.front() != '[';
}

bool IsWritableValue(QByteArrayView value) {
    return !HasForbiddenByte(value);
}

QByteArray EncodeValue(QByteArrayView value) {
    const bool quotedAlready = value.size() >= 2 && value.front() == '"' && value.back() == '"';
    if (HasOuterBlank(value) || quotedAlready) {
        return '"' + value.toByteArray() + '"';
    }
    return value.toByteArray();
}

QByteArray SetValue(QByteArrayView text, const SectionIndex& index, QByteArrayView section,
                    QByteArrayView key, QByteArrayView encodedValue) {
    if (const std::optional<Item> entry = index.Find(section, key)) {
        QByteArray result;
        result.reserve(text.size() + encodedValue.size());
        result.append(text.first(entry->value.begin))
            .append(encodedValue)
            .append(text.sliced(entry->contentEnd));
        return result;
    }
    const QByteArray lineBreak = LineBreakOf(text);
    const QByteArray keyLine = key.toByteArray() + '=' + encodedValue.toByteArray() + lineBreak;
    if (const std::optional<qsizetype> at = index.InsertionPoint(section)) {
        return InsertLines(text, *at, keyLine);
    }
    return InsertLines(text, text.size(), '[' + section.toByteArray() + ']' + lineBreak + keyLine);
}

bool ReadsAsOneChange(QByteArrayView before, QByteArrayView after, QByteArrayView section,
                      QByteArrayView key, QByteArrayView value) {
    auto isTarget = [&](QByteArrayView text, const Item& item) {
        return !item.isHeader && SameName(View(text, item.section), section) &&
               SameName(View(text, item.key), key);
    };
    Scanner old(before);
    Scanner now(after);
    Item was;
    Item is;
    bool haveOld = old.Next(was);
    bool haveNew = now.Next(is);
    bool headerAdded = false;
    bool entryChanged = false;
    std::optional<Item> lastTarget;
    auto nextNew = [&] {
        if (isTarget(after, is)) {
            lastTarget = is;
        }
        haveNew = now.Next(is);
    };
    while (haveOld || haveNew) {
        if (haveOld && haveNew && SameItem(before, was, after, is)) {
            haveOld = old.Next(was);
            nextNew();
            continue;
        }
        // The one difference allowed: the section's header, when the section is new, and the
        // entry itself, new or with a new value.
        if (haveNew && is.isHeader && !headerAdded && !entryChanged &&
            SameName(View(after, is.section), section)) {
            headerAdded = true;
            nextNew();
            continue;
        }
        if (haveNew && !entryChanged && isTarget(after, is) &&
            Unquoted(View(after, is.value)) == value) {
            entryChanged = true;
            nextNew();
            if (haveOld && !headerAdded && isTarget(before, was)) {
                haveOld = old.Next(was); // the value replaced
            }
            continue;
        }
        return false;
    }
    return lastTarget && Unquoted(View(after, lastTarget->value)) == value;
}

} // namespace reelvane::profile
