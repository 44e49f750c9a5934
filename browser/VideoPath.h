#pragma once
// The full path of a file picked in the browser.
#include <QString>

namespace reelvane {

// `directory`, then "/" unless it already ends in one (the root "/" does), then `item`.
QString JoinVideoPath(const QString& directory, const QString& item);

} // namespace reelvane
