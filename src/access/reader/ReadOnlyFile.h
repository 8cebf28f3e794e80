// The data file, open for reading. A database keeps it open as long as it lives, so programs the process
// starts (a browser opened on a maker's page) must not inherit it: they would hold a replaced file's old
// copy on disk.
#pragma once

#include "access/reader/FileIdentity.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace adb::detail {

class ReadOnlyFile
{
public:
    // Null when the file cannot be opened.
    static std::unique_ptr<ReadOnlyFile> open(const std::filesystem::path &path);
    virtual ~ReadOnlyFile() = default;
    // Exactly size bytes from offset; false on an error or when the file ends first. Safe to call from
    // several threads at once.
    virtual bool readAt(uint64_t offset, void *buffer, size_t size) = 0;
    // The version opened, asked of the open file itself: the path may name another one by now.
    virtual const FileIdentity &identity() const = 0;
};

// The identity of an open file (`fd` where the system has descriptors); where the system cannot ask the
// descriptor, of `path`, just opened.
FileIdentity openFileIdentity(int fd, const std::filesystem::path &path);

} // namespace adb::detail
