#include "browser/FolderReader.h"

#include "platform/FileNames.h"

#include <sys/stat.h>

namespace reelvane {

bool IsLargeFolder(const QString& directory, std::uint64_t limit) {
    struct stat status {};
    if (::stat(PathToBytes(directory).constData(), &status) != 0) {
        return false;
    }
    return S_ISDIR(status.st_mode) && std::uint64_t(status.st_size) > limit;
}

} // namespace reelvane
