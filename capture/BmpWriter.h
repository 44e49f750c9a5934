#pragma once
// Temporary stand-in; replaced by the real writer.
#include <QByteArray>
#include <QImage>
#include <QString>
namespace reelvane {
inline int BmpBitsForDepth(int d) {
    return (d == 16 || d == 32) ? 24 : d;
}
inline QByteArray EncodeBmp(const QImage&, int) {
    return {};
}
inline void WriteBmpFile(const QString&, const QByteArray&) {}
} // namespace reelvane
