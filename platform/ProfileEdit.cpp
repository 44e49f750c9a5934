#include "platform/ProfileEdit.h"

namespace reelvane::profile {
namespace {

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

// Inserts whole lines at `at`, which is just past a line break or the end of the text; a line
// break goes first when the text before `at` does not end in one.
Edit InsertLines(QByteArrayView text, qsizetype at, QByteArray lines) {
    Edit edit{at, 0, std::move(lines)};
    if (at > Scanner::BodyStart(text) && !IsNewLine(text[at - 1])) {
        edit.inserted.prepend(LineBreakOf(text));
    }
    return edit;
}

bool SameItem(QByteArrayView a, const Item& x, QByteArrayView b, const Item& y) {
    return x.isHeader == y.isHeader && View(a, x.section) == View(b, y.section) &&
           View(a, x.key) == View(b, y.key) && View(a, x.value) == View(b, y.value);
}

Item Shifted(Item item, qsizetype delta) {
    for (Span* span : {&item.section, &item.key, &item.value}) {
        span->begin += delta;
        span->end += delta;
    }
    item.contentEnd += delta;
    item.lineEnd += delta;
    return item;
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

Edit SetValue(QByteArrayView text, const Placement& placement, QByteArrayView section,
              QByteArrayView key, QByteArrayView encodedValue) {
    if (const std::optional<Item>& entry = placement.entry) {
        return Edit{entry->value.begin, entry->contentEnd - entry->value.begin,
                    encodedValue.toByteArray()};
    }
    const QByteArray lineBreak = LineBreakOf(text);
    const QByteArray keyLine = key.toByteArray() + '=' + encodedValue.toByteArray() + lineBreak;
    if (placement.insertionPoint) {
        return InsertLines(text, *placement.insertionPoint, keyLine);
    }
    return InsertLines(text, text.size(), '[' + section.toByteArray() + ']' + lineBreak + keyLine);
}

QByteArray Applied(QByteArrayView text, const Edit& edit) {
    QByteArray result;
    result.reserve(text.size() + edit.Delta());
    result.append(text.first(edit.at))
        .append(edit.inserted)
        .append(text.sliced(edit.at + edit.removed));
    return result;
}

std::optional<Item> CheckOneChange(QByteArrayView before, const Placement& placement,
                                   QByteArrayView after, const Edit& edit, QByteArrayView section,
                                   QByteArrayView key, QByteArrayView value) {
    auto isTarget = [&](QByteArrayView text, const Item& item) {
        return !item.isHeader && SameName(View(text, item.section), section) &&
               SameName(View(text, item.key), key);
    };
    // Both texts are the same bytes up to the edit, so they are read again from the start of
    // its line, in the section that holds that line.
    const qsizetype start = Scanner::LineStart(before, edit.at);
    const Span startSection = Scanner::SectionAt(before, start);
    Scanner old(before, start, startSection);
    Scanner now(after, start, startSection);
    // Everything before these places has been read in both texts.
    qsizetype oldAt = start;
    qsizetype newAt = start;
    Span oldSection = startSection;
    Span newSection = startSection;
    Item was;
    Item is;
    bool haveOld = old.Next(was);
    bool haveNew = now.Next(is);
    std::optional<Item> lastTarget; // the last one read again, in `after`
    auto takeOld = [&] {
        oldAt = old.Position();
        oldSection = old.Section();
        haveOld = old.Next(was);
    };
    auto takeNew = [&] {
        if (isTarget(after, is)) {
            lastTarget = is;
        }
        newAt = now.Position();
        newSection = now.Section();
        haveNew = now.Next(is);
    };
    // Past the edit at the same place of the common tail, in the same section: from there on
    // both texts read the same.
    auto inStep = [&] {
        return oldAt >= edit.at + edit.removed && newAt >= edit.at + edit.inserted.size() &&
               newAt - oldAt == edit.Delta() && View(before, oldSection) == View(after, newSection);
    };

    bool headerAdded = false;
    bool entryChanged = false;
    while ((haveOld || haveNew) && !inStep()) {
        if (haveOld && haveNew && SameItem(before, was, after, is)) {
            takeOld();
            takeNew();
        } else if (haveNew && is.isHeader && !headerAdded && !entryChanged &&
                   SameName(View(after, is.section), section)) {
            // The one difference allowed: the section's header, when the section is new, and
            // the entry itself, new or with a new value.
            headerAdded = true;
            takeNew();
        } else if (haveNew && !entryChanged && isTarget(after, is) &&
                   Unquoted(View(after, is.value)) == value) {
            entryChanged = true;
            takeNew();
            if (haveOld && !headerAdded && isTarget(before, was)) {
                takeOld(); // the value replaced
            }
        } else {
            return std::nullopt;
        }
    }
    if (!haveOld && !haveNew) {
        oldAt = before.size();
    }

    // The entry `after` reads: the last one of the common tail, else the last one read again,
    // else the last one before the lines read again.
    std::optional<Item> reads;
    const std::optional<Item>& lastBefore = placement.entry;
    if (lastBefore && lastBefore->key.begin >= oldAt) {
        reads = Shifted(*lastBefore, edit.Delta());
    } else if (lastTarget) {
        reads = lastTarget;
    } else if (lastBefore && lastBefore->key.begin < start) {
        reads = lastBefore;
    }
    if (!reads || Unquoted(View(after, reads->value)) != value) {
        return std::nullopt;
    }
    return reads;
}

} // namespace reelvane::profile
