#pragma once
// The full path of a name in a browser folder: a file picked in the file list, or a subfolder
// of the folder list.
#include <QString>

namespace reelvane {

// `directory`, then "/" unless it already ends in one (the root "/" does), then `item`.
QString JoinVideoPath(const QString& directory, const QString& item);

} // namespace reelvane
