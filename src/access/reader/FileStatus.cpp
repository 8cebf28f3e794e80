/*
 * Answers one query about a path by filling a FileStatus, through statx on Linux where the headers
 * offer it and through std::filesystem otherwise. Both branches return early with the defaults
 * when the query fails, so exists is set only after it succeeds. The fallback leaves changed and
 * fileId at 0.
 */
#include "access/reader/FileStatus.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <system_error>

namespace adb {

FileStatus fileStatus(const std::filesystem::path &path)
{
    FileStatus status;
#if defined(__linux__) && defined(STATX_BASIC_STATS)
    // statx gives 64-bit times whatever the build's time_t: a 32-bit stat fails for a file dated after
    // 2038 (EOVERFLOW), which would show it as missing.
    struct statx st
    {
    };
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS, &st) != 0)
        return status;
    status.exists = true;
    status.regular = S_ISREG(st.stx_mode);
    status.directory = S_ISDIR(st.stx_mode);
    status.size = st.stx_size;
    // A file modified 3 s and 7 ns after the epoch gives 3000000007.
    status.modified = int64_t(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
    status.changed = int64_t(st.stx_ctime.tv_sec) * 1000000000 + st.stx_ctime.tv_nsec;
    status.fileId = st.stx_ino;
#else
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(kind))
        return status;
    status.exists = true;
    status.regular = std::filesystem::is_regular_file(kind);
    status.directory = std::filesystem::is_directory(kind);
    // Size and time are asked for regular files only, so a directory keeps both at 0.
    if (status.regular) {
        status.size = std::filesystem::file_size(path, ec);
        status.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(
                              std::filesystem::last_write_time(path, ec).time_since_epoch())
                              .count();
    }
#endif
    return status;
}

} // namespace adb
