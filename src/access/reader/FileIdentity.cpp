/*
 * Takes a snapshot of a file's existence, kind, size, times and inode, either by path or through
 * an open descriptor. On Linux with statx both entry points share one helper and differ only in
 * what they hand it; elsewhere std::filesystem answers, and the descriptor variant falls back to
 * the path. A failed query yields the default identity, with exists false.
 */
#include "access/reader/FileIdentity.h"

#include "ReadOnlyFile.h"

#if defined(__linux__)
#include <fcntl.h>
#include <sys/stat.h>
#endif

#include <chrono>
#include <system_error>

namespace adb {

#if defined(__linux__) && defined(STATX_BASIC_STATS)

namespace {

// statx gives 64-bit times whatever the build's time_t: a 32-bit stat fails for a file dated after 2038
// (EOVERFLOW), which would show it as missing.
FileIdentity statxIdentity(int dirFd, const char *path, int flags)
{
    FileIdentity identity;
    struct statx st
    {
    };
    if (::statx(dirFd, path, flags, STATX_BASIC_STATS, &st) != 0)
        return identity;
    identity.exists = true;
    identity.regular = S_ISREG(st.stx_mode);
    identity.directory = S_ISDIR(st.stx_mode);
    identity.size = st.stx_size;
    // Seconds and nanoseconds become one count: 2 s and 5 ns give 2000000005.
    identity.modified = int64_t(st.stx_mtime.tv_sec) * 1000000000 + st.stx_mtime.tv_nsec;
    identity.changed = int64_t(st.stx_ctime.tv_sec) * 1000000000 + st.stx_ctime.tv_nsec;
    identity.fileId = st.stx_ino;
    return identity;
}

} // namespace

FileIdentity fileIdentity(const std::filesystem::path &path)
{
    return statxIdentity(AT_FDCWD, path.c_str(), 0);
}

FileIdentity detail::openFileIdentity(int fd, const std::filesystem::path &)
{
    // AT_EMPTY_PATH makes statx describe the descriptor itself, so a file renamed over the path
    // since opening is not the one described.
    return statxIdentity(fd, "", AT_EMPTY_PATH);
}

#else

FileIdentity fileIdentity(const std::filesystem::path &path)
{
    FileIdentity identity;
    std::error_code ec;
    const auto kind = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(kind))
        return identity;
    identity.exists = true;
    identity.regular = std::filesystem::is_regular_file(kind);
    identity.directory = std::filesystem::is_directory(kind);
    // Directories keep size and modified at 0 here; changed and fileId stay 0 in this branch.
    if (identity.regular) {
        identity.size = std::filesystem::file_size(path, ec);
        identity.modified = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::filesystem::last_write_time(path, ec).time_since_epoch())
                                .count();
    }
    return identity;
}

FileIdentity detail::openFileIdentity(int, const std::filesystem::path &path)
{
    return fileIdentity(path);
}

#endif

} // namespace adb
