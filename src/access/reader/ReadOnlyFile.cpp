/*
 * Opens a file and reads byte ranges from it at given offsets, with one of two implementations
 * chosen at compile time. With pread the offset travels with the call, so reads on several threads
 * need no lock; a stream has a single position, so there a mutex makes them take turns. open()
 * obtains the identity once, and the object returns that stored copy from then on.
 */
#include "ReadOnlyFile.h"

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#else
#include <fstream>
#include <mutex>
#endif

namespace adb::detail {

namespace {

#if defined(__unix__) || defined(__APPLE__)

class PosixFile final : public ReadOnlyFile
{
public:
    PosixFile(int fd, FileIdentity identity) : fd_(fd), identity_(identity) {}
    ~PosixFile() override { ::close(fd_); }
    PosixFile(const PosixFile &) = delete;
    PosixFile &operator=(const PosixFile &) = delete;

    bool readAt(uint64_t offset, void *buffer, size_t size) override
    {
        auto *at = static_cast<char *>(buffer);
        while (size > 0) {
            // pread may deliver less than asked, so the loop moves on by what came and asks for
            // the rest; zero means the file ended first.
            const ssize_t got = ::pread(fd_, at, size, off_t(offset));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            at += got;
            offset += uint64_t(got);
            size -= size_t(got);
        }
        return true;
    }

    const FileIdentity &identity() const override { return identity_; }

private:
    int fd_;
    FileIdentity identity_;
};

#else

class StreamFile final : public ReadOnlyFile
{
public:
    StreamFile(std::ifstream file, FileIdentity identity) : file_(std::move(file)), identity_(identity) {}

    bool readAt(uint64_t offset, void *buffer, size_t size) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // seekg does nothing while failbit is set, so without this one read past the end would
        // fail each later one.
        file_.clear();
        file_.seekg(std::streamoff(offset));
        return file_ && file_.read(static_cast<char *>(buffer), std::streamsize(size));
    }

    const FileIdentity &identity() const override { return identity_; }

private:
    std::mutex mutex_;
    std::ifstream file_;
    FileIdentity identity_;
};

#endif

} // namespace

std::unique_ptr<ReadOnlyFile> ReadOnlyFile::open(const std::filesystem::path &path)
{
#if defined(__unix__) || defined(__APPLE__)
    int fd;
    do
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return nullptr;
    return std::make_unique<PosixFile>(fd, openFileIdentity(fd, path));
#else
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    return std::make_unique<StreamFile>(std::move(file), openFileIdentity(-1, path));
#endif
}

} // namespace adb::detail
