/*
 * Pure string rules that turn a slot number and a path into settings-file names, captions and
 * button names, with no state kept. Building a caption and testing it for a name share one prefix
 * function, so the two stay in step.
 */
#include "slots/SlotRules.h"

namespace reelvane {

namespace {

constexpr int kShortNameLength = 12; // an 8.3 file name with its dot

// The file-name part of `path`: after its last "/", or all of it without one.
QString FileNamePart(const QString& path) {
    // Without a "/" lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

} // namespace

QString SlotSection(int n) {
    return QStringLiteral("Video") + QString::number(n);
}

QString SlotKey() {
    return QStringLiteral("Video");
}

QString SlotCaptionPrefix(int n) {
    return QString::number(n) + QStringLiteral(": ");
}

QString ShortVideoName(const QString& path) {
    const QString name = FileNamePart(path);
    qsizetype cut = 0;
    // Counts code points while cut counts UTF-16 units: twelve surrogate pairs end with cut at 24.
    for (int taken = 0; taken < kShortNameLength && cut < name.size(); ++taken) {
        const bool pair = name.at(cut).isHighSurrogate() && cut + 1 < name.size() &&
                          name.at(cut + 1).isLowSurrogate();
        cut += pair ? 2 : 1;
    }
    return name.left(cut);
}

QString SlotCaption(int n, const QString& path) {
    return SlotCaptionPrefix(n) + ShortVideoName(path);
}

bool CaptionHasName(int n, const QString& caption) {
    // For slot 10 the prefix "10: " has 4 units, so a caption needs at least 5.
    return caption.size() > SlotCaptionPrefix(n).size();
}

QString StoreButtonName(int n) {
    return QStringLiteral("Store in slot ") + QString::number(n);
}

QString PlayButtonName(int n, const QString& path) {
    const QString name = FileNamePart(path);
    if (name.isEmpty()) {
        return QStringLiteral("slot ") + QString::number(n) + QStringLiteral(" empty");
    }
    return QStringLiteral("Play slot ") + QString::number(n) + QStringLiteral(": ") + name;
}

} // namespace reelvane
