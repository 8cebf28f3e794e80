// Where the reader's pages come from: the stores (the caller's bytes, or the file read in blocks), the
// decoders that turn a stored page into its plain form (Jet RC4 page encoding, Office encryption of an
// .accdb), and each Reader's page cache.
#include "ReadOnlyFile.h"
#include "ReaderInternal.h"

#include "access/crypto/OfficeCrypto.h"
#include "access/crypto/Rc4.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace adb::detail {

namespace {

class MemoryStore final : public PageStore
{
public:
    MemoryStore(std::vector<uint8_t> bytes, size_t pageSize) : bytes_(std::move(bytes)), pageSize_(pageSize)
    {}
    const uint8_t *pages(uint32_t first, uint32_t, uint8_t *, Error *) override
    {
        return bytes_.data() + size_t(first) * pageSize_;
    }
    bool inMemory() const override { return true; }

private:
    std::vector<uint8_t> bytes_;
    size_t pageSize_;
};

class FileStore final : public PageStore
{
public:
    FileStore(std::unique_ptr<ReadOnlyFile> file, size_t pageSize, std::string name)
        : file_(std::move(file)), pageSize_(pageSize), name_(std::move(name))
    {}
    const uint8_t *pages(uint32_t first, uint32_t count, uint8_t *buffer, Error *error) override
    {
        if (!file_->readAt(uint64_t(first) * pageSize_, buffer, count * pageSize_)) {
            setError(error, ErrorKind::Io,
                     "The file \"" + name_ + "\" could not be read (page " + std::to_string(first) + ").",
                     first);
            return nullptr;
        }
        return buffer;
    }
    bool inMemory() const override { return false; }

private:
    std::unique_ptr<ReadOnlyFile> file_;
    size_t pageSize_;
    std::string name_;
};

class Rc4PageDecoder final : public PageDecoder
{
public:
    explicit Rc4PageDecoder(uint32_t databaseKey) : databaseKey_(databaseKey) {}
    bool decode(uint32_t number, uint8_t *page, size_t size) const override
    {
        uint8_t key[4];
        jetPageKey(databaseKey_, number, key);
        rc4Apply(key, 4, page, size);
        return true;
    }
    bool worthDecodingAhead() const override { return true; }
    bool decodeRun(uint32_t first, uint8_t *pages, size_t count, size_t size) const override
    {
        constexpr size_t group = 4;
        for (size_t done = 0; done < count; done += group) {
            uint8_t keys[group][4];
            Rc4Stream streams[group];
            const size_t n = std::min(group, count - done);
            for (size_t k = 0; k < n; ++k) {
                jetPageKey(databaseKey_, uint32_t(first + done + k), keys[k]);
                streams[k] = {keys[k], 4, pages + (done + k) * size};
            }
            rc4Many(streams, n, size);
        }
        return true;
    }

private:
    uint32_t databaseKey_;
};

class OfficePageDecoder final : public PageDecoder
{
public:
    explicit OfficePageDecoder(std::unique_ptr<office::PageDecryptor> decryptor)
        : decryptor_(std::move(decryptor))
    {}
    bool decode(uint32_t number, uint8_t *page, size_t size) const override
    {
        return decryptor_->decryptPage(number, page, size);
    }
    bool decodeRun(uint32_t first, uint8_t *pages, size_t count, size_t size) const override
    {
        return decryptor_->decryptPages(first, pages, count, size);
    }
    bool worthDecodingAhead() const override { return decryptor_->scheme() == office::Scheme::Rc4CryptoApi; }

private:
    std::unique_ptr<office::PageDecryptor> decryptor_;
};

} // namespace

std::unique_ptr<PageStore> memoryStore(std::vector<uint8_t> bytes, size_t pageSize)
{
    return std::make_unique<MemoryStore>(std::move(bytes), pageSize);
}

std::unique_ptr<PageStore> fileStore(std::unique_ptr<ReadOnlyFile> file, size_t pageSize, std::string name)
{
    return std::make_unique<FileStore>(std::move(file), pageSize, std::move(name));
}

std::unique_ptr<PageDecoder> rc4PageDecoder(uint32_t databaseKey)
{
    return std::make_unique<Rc4PageDecoder>(databaseKey);
}

std::unique_ptr<PageDecoder> officePageDecoder(std::unique_ptr<office::PageDecryptor> decryptor)
{
    return std::make_unique<OfficePageDecoder>(std::move(decryptor));
}

// Reads whole blocks on a worker thread, so that decoding one overlaps with the reader's work on the one
// before. A failed read is only dropped: the reader then reads the block itself and reports what failed.
class Reader::ReadAhead
{
public:
    explicit ReadAhead(const FileInfo &info) : info_(info) {}
    ~ReadAhead()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        if (worker_.joinable())
            worker_.join();
    }

    // Starts reading `block` unless a read is under way.
    void start(uint32_t block)
    {
        {
            std::lock_guard lock(mutex_);
            if (busy_)
                return;
            block_ = block;
            busy_ = true;
            ok_ = false;
        }
        if (!worker_.joinable()) {
            try {
                worker_ = std::thread([this] { run(); });
            } catch (const std::system_error &) {
                // No thread to be had: the reader reads every block itself.
                std::lock_guard lock(mutex_);
                busy_ = false;
                block_ = UINT32_MAX;
                return;
            }
        }
        wake_.notify_all();
    }

    // When `block` was read ahead: waits for it and swaps its decoded pages into `bytes`.
    bool take(uint32_t block, std::vector<uint8_t> &bytes)
    {
        std::unique_lock lock(mutex_);
        if (block_ != block)
            return false;
        done_.wait(lock, [this] { return !busy_; });
        block_ = UINT32_MAX;
        if (!ok_)
            return false;
        bytes.swap(bytes_);
        return true;
    }

private:
    void run()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || busy_; });
            if (stop_)
                return;
            const uint32_t block = block_;
            lock.unlock();
            bool ok = false;
            try {
                ok = read(block);
            } catch (const std::bad_alloc &) {
                // The reader reads the block itself and meets the shortage there.
            }
            lock.lock();
            ok_ = ok;
            busy_ = false;
            done_.notify_all();
        }
    }

    // Only the worker touches bytes_ while busy_ holds.
    bool read(uint32_t block)
    {
        const size_t pageSize = info_.layout.pageSize;
        const uint32_t first = block * blockPages;
        const uint32_t count = std::min(blockPages, info_.pageCount - first);
        bytes_.resize(size_t(blockPages) * pageSize);
        const uint8_t *stored = info_.store->pages(first, count, bytes_.data(), nullptr);
        if (!stored)
            return false;
        if (stored != bytes_.data())
            std::memcpy(bytes_.data(), stored, size_t(count) * pageSize);
        return info_.decoder->decodeRun(first, bytes_.data(), count, pageSize);
    }

    const FileInfo &info_;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    uint32_t block_ = UINT32_MAX; // being read, or read and not taken
    bool busy_ = false;
    bool ok_ = false;
    bool stop_ = false;
    std::vector<uint8_t> bytes_;
};

Reader::Reader(const FileInfo &info) : info_(info) {}

Reader::~Reader() = default;

// Every page the reader looks at comes from here. Stored pages are decoded on the way in: the Jet RC4
// page encoding, or the Office decryption of an .accdb; one PageDecoder each, so that nothing else in
// the reader changes.
std::span<const uint8_t> Reader::page(uint32_t number, Error *error)
{
    const FileInfo &info = info_;
    if (number >= info.pageCount) {
        damaged(error, number,
                "the page lies beyond the end of the file (" + std::to_string(info.pageCount) + " pages)");
        return {};
    }
    const size_t pageSize = info.layout.pageSize;
    if (number == 0)
        return {info.header.data(), pageSize};
    if (info.store->inMemory() && !info.decoder) {
        const uint8_t *stored = info.store->pages(number, 1, nullptr, error);
        if (!stored)
            return {};
        return {stored, pageSize};
    }

    const uint32_t block = number / blockPages;
    Slot *slot = nullptr;
    for (Slot &s : slots_) {
        if (s.block == block)
            slot = &s;
    }
    if (!slot) {
        slot = &slots_[0];
        for (Slot &s : slots_) {
            if (s.lastUse < slot->lastUse)
                slot = &s;
        }
        slot->block = UINT32_MAX;
        const bool readAhead = readAhead_ && readAhead_->take(block, slot->bytes);
        if (readAhead) {
            slot->decoded.assign(blockPages, true);
        } else {
            const uint32_t first = block * blockPages;
            const uint32_t count = std::min(blockPages, info.pageCount - first);
            slot->bytes.resize(size_t(blockPages) * pageSize);
            const uint8_t *stored = info.store->pages(first, count, slot->bytes.data(), error);
            if (!stored)
                return {};
            if (stored != slot->bytes.data())
                std::memcpy(slot->bytes.data(), stored, size_t(count) * pageSize);
            slot->decoded.assign(blockPages, false);
        }
        slot->block = block;
        // A scan reads its blocks in order, with other pages (long values) between them.
        const bool inOrder = readAhead || (lastLoaded_ != UINT32_MAX && block == lastLoaded_ + 1);
        if (info.decoder && info.decoder->worthDecodingAhead() && inOrder &&
            (size_t(block) + 1) * blockPages < info.pageCount) {
            if (!readAhead_)
                readAhead_ = std::make_unique<ReadAhead>(info);
            readAhead_->start(block + 1);
        }
        lastLoaded_ = block;
    }
    slot->lastUse = ++uses_;
    const uint32_t index = number % blockPages;
    uint8_t *p = slot->bytes.data() + size_t(index) * pageSize;
    if (info.decoder && !slot->decoded[index]) {
        // The next few pages of the block, still encoded, are decoded along: scans read them next, and
        // RC4 decodes four pages together in about half the time of one after the other.
        constexpr uint32_t runPages = 4;
        uint32_t run = 1;
        while (run < runPages && index + run < blockPages && number + run < info.pageCount &&
               !slot->decoded[index + run])
            ++run;
        if (!info.decoder->decodeRun(number, p, run, pageSize)) {
            damaged(error, number, "the page cannot be decoded");
            return {};
        }
        for (uint32_t k = 0; k < run; ++k)
            slot->decoded[index + k] = true;
    }
    return {p, pageSize};
}

} // namespace adb::detail
