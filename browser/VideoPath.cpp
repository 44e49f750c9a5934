/*
 * Builds a path by plain text joining; an empty directory gives "/" plus the item.
 */
#include "browser/VideoPath.h"

namespace reelvane {

QString JoinVideoPath(const QString& directory, const QString& item) {
    if (directory.endsWith(QLatin1Char('/'))) {
        return directory + item;
    }
    return directory + QLatin1Char('/') + item;
}

} // namespace reelvane
