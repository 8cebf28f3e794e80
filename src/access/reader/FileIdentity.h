// Which version of a file is on disk: size, modification and status-change times, and the file's number
// (inode) where the system has one, so that a file renamed into place is new even when its size and times
// happen to agree. A database takes it from the file it opened; a cached read compares it with what the
// path names now to tell that the file was replaced.
#pragma once

#include <cstdint>
#include <filesystem>

namespace adb {

struct FileIdentity
{
    bool exists = false;
    bool regular = false;
    bool directory = false;
    uint64_t size = 0;
    int64_t modified = 0; // nanoseconds since 1970
    int64_t changed = 0;  // status change (a rename over the file), where the system has it
    uint64_t fileId = 0;  // inode, where the system has it

    bool operator==(const FileIdentity &) const = default;
};

// The file the path names now, following symbolic links; `exists` false when there is none. Dates past
// 2038 and sizes past 4 GB are read whole in a 32-bit build too.
FileIdentity fileIdentity(const std::filesystem::path &path);

} // namespace adb
