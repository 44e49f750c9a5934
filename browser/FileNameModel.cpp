/*
 * Serves the file list's rows straight from one TNameList and answers the view's type-to-find
 * search over the same names. SetNames swaps the list inside a model reset; index, rowCount and
 * data then read it by row, and data decodes a name when the view asks for its text. match
 * compares raw bytes where ASCII settles the answer, decodes the name where it does not, and
 * leaves other kinds of search to the base class.
 */
#include "browser/FileNameModel.h"

namespace reelvane {
namespace {

bool IsAscii(QByteArrayView bytes) {
    for (char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) {
            return false;
        }
    }
    return true;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

} // namespace

void TFileNameModel::SetNames(TNameList names) {
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

QModelIndex TFileNameModel::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || row >= names_.Count() || column != 0 || parent.isValid()) {
        return {};
    }
    return createIndex(row, column);
}

int TFileNameModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(names_.Count());
}

QVariant TFileNameModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= names_.Count()) {
        return {};
    }
    return names_.ReadableName(index.row());
}

QModelIndexList TFileNameModel::match(const QModelIndex& start, int role, const QVariant& value,
                                      int hits, Qt::MatchFlags flags) const {
    const Qt::MatchFlags handled = Qt::MatchStartsWith | Qt::MatchWrap | Qt::MatchCaseSensitive;
    if (role != Qt::DisplayRole || (flags & Qt::MatchTypeMask) != Qt::MatchStartsWith ||
        (flags & ~handled) || start.model() != this || value.typeId() != QMetaType::QString) {
        return QAbstractListModel::match(start, role, value, hits, flags);
    }

    const QString text = value.toString();
    const Qt::CaseSensitivity sensitivity =
        flags & Qt::MatchCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const QByteArray utf8 = text.toUtf8();
    // Left null when the text has a non-ASCII character, which sends every row to the decoded
    // comparison at the end of the lambda.
    const QByteArray asciiText = IsAscii(utf8) ? utf8 : QByteArray();
    const auto matches = [&](qsizetype row) {
        const QByteArrayView bytes = names_.Bytes(row);
        if (!asciiText.isNull()) {
            // An ASCII text only matches ASCII characters, so the name's first bytes decide.
            const QByteArrayView head = bytes.first(std::min(bytes.size(), asciiText.size()));
            // A head with non-ASCII bytes is left to the decoded comparison: case folding can
            // equate such a character with an ASCII letter, as the Kelvin sign with k.
            if (IsAscii(head)) {
                if (head.size() < asciiText.size()) {
                    return false;
                }
                for (qsizetype i = 0; i < head.size(); ++i) {
                    const char a = head[i];
                    const char b = asciiText[i];
                    if (sensitivity == Qt::CaseSensitive ? a != b
                                                         : AsciiLower(a) != AsciiLower(b)) {
                        return false;
                    }
                }
                return true;
            }
        }
        return names_.ReadableName(row).startsWith(text, sensitivity);
    };

    QModelIndexList found;
    const qsizetype count = names_.Count();
    const qsizetype first = std::clamp<qsizetype>(start.row(), 0, count);
    // With wrap each row is tried at most once: 5 rows from row 3 go 3, 4, 0, 1, 2; without it, 3
    // and 4. An empty list gives zero rows, so the modulo below never divides by zero.
    const qsizetype rows = flags & Qt::MatchWrap ? count : count - first;
    for (qsizetype step = 0; step < rows && (hits < 0 || found.size() < hits); ++step) {
        const qsizetype row = (first + step) % count;
        if (matches(row)) {
            found.append(index(int(row)));
        }
    }
    return found;
}

} // namespace reelvane
