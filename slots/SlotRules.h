#pragma once
// Temporary stand-in; replaced by the real rules.
#include <QString>
namespace reelvane {
inline QString SlotSection(int n) {
    return QStringLiteral("Video") + QString::number(n);
}
inline QString SlotKey() {
    return QStringLiteral("Video");
}
inline QString SlotCaptionPrefix(int n) {
    return QString::number(n) + QStringLiteral(": ");
}
inline QString ShortVideoName(const QString& path) {
    return path.mid(path.lastIndexOf('/') + 1).left(12);
}
inline QString SlotCaption(int n, const QString& path) {
    return SlotCaptionPrefix(n) + ShortVideoName(path);
}
inline bool CaptionHasName(int n, const QString& caption) {
    return caption.size() > SlotCaptionPrefix(n).size();
}
} // namespace reelvane
