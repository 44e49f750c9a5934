#include "browser/NameList.h"

#include "platform/FileNames.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

namespace reelvane {
namespace {

QLocale NameLocale() {
    // The C locale (LANG=C.UTF-8 is common) collates by code point and cannot ignore case;
    // English collation is the neutral order users expect there.
    return QLocale().language() == QLocale::C ? QLocale(QLocale::English) : QLocale();
}

// Each thread compares with a collator of its own.
QCollator NameCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

struct Span {
    uint32_t start;
    uint32_t length;
};

// Names that read the same keep the order of their bytes.
bool BytesBefore(const char* data, Span a, Span b) {
    const int byBytes = std::memcmp(data + a.start, data + b.start, std::min(a.length, b.length));
    return byBytes != 0 ? byBytes < 0 : a.length < b.length;
}

// A large folder's names are ordered on several threads: the work is split into parts of at
// least this many names, one thread each, at most eight.
constexpr size_t kNamesPerPart = 4096;

size_t PartsFor(size_t count) {
    const size_t threads = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    return std::clamp<size_t>(count / kNamesPerPart, 1, threads);
}

// Runs `work(part)` for every part, the first on the calling thread, and any part that gets
// no thread of its own (the system has none to give) there as well.
template <typename Work> void ForEachPart(size_t parts, const Work& work) {
    std::vector<std::thread> workers;
    std::vector<size_t> here = {0};
    for (size_t part = 1; part < parts; ++part) {
        try {
            workers.emplace_back(work, part);
        } catch (const std::system_error&) {
            here.push_back(part);
        }
    }
    for (size_t part : here) {
        work(part);
    }
    for (std::thread& worker : workers) {
        worker.join();
    }
}

// std::sort on each part at once, then neighbouring runs merged pairwise, also at once.
template <typename T, typename Less> void ParallelSort(std::vector<T>& items, const Less& less) {
    const size_t parts = PartsFor(items.size());
    std::vector<size_t> bounds(parts + 1);
    for (size_t part = 0; part <= parts; ++part) {
        bounds[part] = items.size() * part / parts;
    }
    const auto at = [&](size_t part) { return items.begin() + std::ptrdiff_t(bounds[part]); };
    ForEachPart(parts, [&](size_t part) { std::sort(at(part), at(part + 1), less); });
    for (size_t width = 1; width < parts; width *= 2) {
        const size_t merges = (parts - width + 2 * width - 1) / (2 * width);
        ForEachPart(merges, [&](size_t merge) {
            const size_t first = merge * 2 * width;
            std::inplace_merge(at(first), at(first + width), at(std::min(first + 2 * width, parts)),
                               less);
        });
    }
}

// The rank of each printable ASCII character in the collator's order, equal for characters it
// does not tell apart (a letter and its capital); 0 for every other byte.
std::array<uint8_t, 128> AsciiRanks(const QCollator& collator) {
    std::array<char16_t, 0x7F - 0x20> characters;
    std::iota(characters.begin(), characters.end(), u' ');
    const auto compare = [&](const char16_t& a, const char16_t& b) {
        return collator.compare(QStringView(&a, 1), QStringView(&b, 1));
    };
    std::stable_sort(characters.begin(), characters.end(),
                     [&](const char16_t& a, const char16_t& b) { return compare(a, b) < 0; });
    std::array<uint8_t, 128> ranks{};
    uint8_t rank = 1;
    for (size_t i = 0; i < characters.size(); ++i) {
        if (i > 0 && compare(characters[i - 1], characters[i]) != 0) {
            ++rank;
        }
        ranks[characters[i]] = rank;
    }
    return ranks;
}

// The order of names made of printable ASCII only, the common case, at the cost of a byte
// comparison per step: each character stands for its rank, and the collator is asked once per
// neighbouring pair to confirm the result. A locale whose rules join letters (the Czech "ch")
// or any other difference fails that check, and the caller falls back to full sort keys.
std::optional<std::vector<Span>> AsciiOrder(const QByteArray& bytes, std::vector<Span> spans,
                                            const QCollator& collator) {
    const std::array<uint8_t, 128> ranks = AsciiRanks(collator);
    const char* data = bytes.constData();
    const size_t parts = PartsFor(spans.size());
    const auto partBegin = [&](size_t part) { return spans.size() * part / parts; };

    // Each name's characters as ranks; the first eight of them, as one number, decide most
    // comparisons.
    struct Ranked {
        uint64_t head;
        Span span;
    };
    std::vector<uint8_t> keys(size_t(bytes.size()));
    std::vector<Ranked> ranked(spans.size());
    std::vector<char> plain(parts, 0);
    ForEachPart(parts, [&](size_t part) {
        for (size_t i = partBegin(part); i < partBegin(part + 1); ++i) {
            const Span span = spans[i];
            uint64_t head = 0;
            for (uint32_t at = 0; at < span.length; ++at) {
                const auto byte = static_cast<unsigned char>(data[span.start + at]);
                if (byte >= 128 || ranks[byte] == 0) {
                    return;
                }
                keys[span.start + at] = ranks[byte];
                if (at < 8) {
                    head |= uint64_t(ranks[byte]) << (56 - 8 * at);
                }
            }
            ranked[i] = {head, span};
        }
        plain[part] = 1;
    });
    if (std::find(plain.begin(), plain.end(), 0) != plain.end()) {
        return std::nullopt;
    }

    ParallelSort(ranked, [&](const Ranked& a, const Ranked& b) {
        if (a.head != b.head) {
            return a.head < b.head;
        }
        const uint32_t common = std::min(a.span.length, b.span.length);
        if (common > 8) {
            const int byRank = std::memcmp(keys.data() + a.span.start + 8,
                                           keys.data() + b.span.start + 8, common - 8);
            if (byRank != 0) {
                return byRank < 0;
            }
        }
        if (a.span.length != b.span.length) {
            return a.span.length < b.span.length;
        }
        return BytesBefore(data, a.span, b.span);
    });
    for (size_t i = 0; i < spans.size(); ++i) {
        spans[i] = ranked[i].span;
    }

    // Each part checks its own neighbouring pairs and the one across its start.
    std::vector<char> confirmed(parts, 0);
    ForEachPart(parts, [&](size_t part) {
        const QCollator own = part == 0 ? collator : NameCollator(collator.locale());
        const size_t begin = std::max<size_t>(1, partBegin(part));
        std::u16string previous(data + spans[begin - 1].start,
                                data + spans[begin - 1].start + spans[begin - 1].length);
        std::u16string current;
        for (size_t i = begin; i < partBegin(part + 1); ++i) {
            current.assign(data + spans[i].start, data + spans[i].start + spans[i].length);
            const int order = own.compare(QStringView(previous), QStringView(current));
            if (order > 0 || (order == 0 && !BytesBefore(data, spans[i - 1], spans[i]))) {
                return;
            }
            std::swap(previous, current);
        }
        confirmed[part] = 1;
    });
    if (std::find(confirmed.begin(), confirmed.end(), 0) != confirmed.end()) {
        return std::nullopt;
    }
    return spans;
}

// The general order: one collation sort key per name, made once (on several threads for a
// large folder, each with a collator of its own), then compared as plain bytes.
std::vector<Span> CollatedOrder(const TNameList& names, const QByteArray& bytes,
                                std::vector<Span> spans, const QLocale& locale) {
    const size_t count = spans.size();
    const size_t parts = PartsFor(count);
    std::vector<std::vector<QCollatorSortKey>> partKeys(parts);
    ForEachPart(parts, [&](size_t part) {
        const QCollator collator = NameCollator(locale);
        const size_t begin = count * part / parts;
        const size_t end = count * (part + 1) / parts;
        partKeys[part].reserve(end - begin);
        for (size_t i = begin; i < end; ++i) {
            partKeys[part].push_back(collator.sortKey(names.ReadableName(qsizetype(i))));
        }
    });
    std::vector<QCollatorSortKey> keys;
    keys.reserve(count);
    for (std::vector<QCollatorSortKey>& part : partKeys) {
        std::move(part.begin(), part.end(), std::back_inserter(keys));
    }

    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0);
    ParallelSort(order, [&](uint32_t a, uint32_t b) {
        const int byLocale = keys[a].compare(keys[b]);
        return byLocale != 0 ? byLocale < 0 : BytesBefore(bytes.constData(), spans[a], spans[b]);
    });
    std::vector<Span> sorted(count);
    for (size_t i = 0; i < count; ++i) {
        sorted[i] = spans[order[i]];
    }
    return sorted;
}

} // namespace

void TNameList::Append(QByteArrayView bytes) {
    starts_.push_back(uint32_t(bytes_.size()));
    bytes_.append(bytes);
}

qsizetype TNameList::End(qsizetype index) const {
    return size_t(index) + 1 < starts_.size() ? qsizetype(starts_[size_t(index) + 1])
                                              : bytes_.size();
}

QByteArrayView TNameList::Bytes(qsizetype index) const {
    const qsizetype start = starts_[size_t(index)];
    return QByteArrayView(bytes_.constData() + start, End(index) - start);
}

QString TNameList::Name(qsizetype index) const {
    const QByteArrayView bytes = Bytes(index);
    return PathFromBytes(QByteArray::fromRawData(bytes.data(), bytes.size()));
}

QString TNameList::ReadableName(qsizetype index) const {
    return reelvane::ReadableName(Name(index));
}

QStringList TNameList::Names() const {
    QStringList names;
    names.reserve(Count());
    for (qsizetype i = 0; i < Count(); ++i) {
        names.append(Name(i));
    }
    return names;
}

void TNameList::Sort() {
    if (Count() < 2) {
        return;
    }
    std::vector<Span> spans(starts_.size());
    for (qsizetype i = 0; i < Count(); ++i) {
        spans[size_t(i)] = {starts_[size_t(i)], uint32_t(End(i) - starts_[size_t(i)])};
    }
    const QLocale locale = NameLocale();
    std::optional<std::vector<Span>> order = AsciiOrder(bytes_, spans, NameCollator(locale));
    if (!order) {
        order = CollatedOrder(*this, bytes_, std::move(spans), locale);
    }

    // Rewritten in the new order, so that neighbouring rows sit side by side in memory.
    QByteArray sorted;
    sorted.reserve(bytes_.size());
    std::vector<uint32_t> starts;
    starts.reserve(order->size());
    for (const Span& span : *order) {
        starts.push_back(uint32_t(sorted.size()));
        sorted.append(bytes_.constData() + span.start, span.length);
    }
    bytes_ = std::move(sorted);
    starts_ = std::move(starts);
}

} // namespace reelvane
