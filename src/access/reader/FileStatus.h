// What the file system says of a path: whether it is there, what it is, its size and times. One call for
// both the reader and the data set's check for a replaced file.
#pragma once

#include <cstdint>
#include <filesystem>

namespace adb {

struct FileStatus
{
    bool exists = false;
    bool regular = false;
    bool directory = false;
    uint64_t size = 0;
    int64_t modified = 0; // nanoseconds since 1970
    int64_t changed = 0;  // status change (a rename over the file), where the system has it
    uint64_t fileId = 0;  // inode, where the system has it
};

// Follows symbolic links. Dates past 2038 and sizes past 4 GB are read whole in a 32-bit build too.
FileStatus fileStatus(const std::filesystem::path &path);

} // namespace adb
