#pragma once
// Temporary stand-in; replaced by the real rule.
#include <QString>
namespace reelvane {
inline QString JoinVideoPath(const QString& d, const QString& item) {
    return d.endsWith('/') ? d + item : d + '/' + item;
}
} // namespace reelvane
