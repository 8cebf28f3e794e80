#include "FileStamp.h"

#include "access/reader/FileStatus.h"

namespace dataset {

FileStamp stampOf(const std::filesystem::path &path)
{
    const adb::FileStatus status = adb::fileStatus(path);
    FileStamp stamp;
    stamp.exists = status.exists;
    stamp.regular = status.regular;
    stamp.size = status.size;
    stamp.modified = status.modified;
    stamp.changed = status.changed;
    stamp.fileId = status.fileId;
    return stamp;
}

} // namespace dataset
