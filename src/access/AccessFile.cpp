// The Access-format reader. Every byte of the file is reached through Reader::page(), which
// bounds-checks the page number and decodes encoded or encrypted pages; every offset inside a page is
// checked before it is read. A damaged file gives ErrorKind::Damaged naming the page, never a crash.
#include "AccessFile.h"

#include "Limits.h"
#include "MemoryHint.h"
#include "OfficeCrypto.h"
#include "Rc4.h"
#include "Render.h"
#include "Text.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>

namespace adb {

// ---------------------------------------------------------------------------------------------
// ColumnData and TableData

namespace {

// std::string's own growth at least doubles the capacity, which could leave half of a column's memory
// unused; this gives exactly `capacity`, keeping the first `keep` bytes.
void regrow(std::string &bytes, size_t keep, size_t capacity)
{
    std::string grown;
    grown.reserve(capacity);
    adviseLargePages(grown.data(), grown.capacity());
    grown.append(bytes.data(), std::min(keep, bytes.size()));
    bytes.swap(grown);
}

} // namespace

void ColumnData::reserve(size_t rows, size_t bytes)
{
    if (rows + 1 > offsets_.capacity()) {
        offsets_.reserve(rows + 1);
        adviseLargePages(offsets_.data(), offsets_.capacity() * sizeof(uint32_t));
    }
    if (rows > nulls_.capacity()) {
        nulls_.reserve(rows);
        adviseLargePages(nulls_.data(), nulls_.capacity());
    }
    if (bytes > bytes_.capacity())
        regrow(bytes_, offsets_.back(), bytes);
}

// The values end at offsets_.back(); while beginAppend() is in use, bytes_ may run further (room
// already zeroed for the next values) until shrinkToFit() trims it.
void ColumnData::append(std::string_view value)
{
    bytes_.resize(offsets_.back());
    bytes_.append(value);
    offsets_.push_back(uint32_t(bytes_.size()));
    nulls_.push_back(0);
}

void ColumnData::appendNull()
{
    offsets_.push_back(offsets_.back());
    nulls_.push_back(1);
}

char *ColumnData::beginAppend(size_t maxBytes)
{
    const size_t used = offsets_.back();
    const size_t needed = used + maxBytes;
    if (bytes_.size() < needed) {
        // Clear room in steps, so that each byte is cleared once rather than once per value.
        if (needed <= bytes_.capacity()) {
            bytes_.resize(std::min(bytes_.capacity(), std::max(needed, bytes_.size() + 65536)));
        } else {
            regrow(bytes_, used, std::max(needed, bytes_.capacity() + bytes_.capacity() / 4 + 4096));
            bytes_.resize(bytes_.capacity());
        }
    }
    return bytes_.data() + used;
}

void ColumnData::commitAppend(size_t bytes)
{
    offsets_.push_back(uint32_t(offsets_.back() + bytes));
    nulls_.push_back(0);
}

void ColumnData::shrinkToFit()
{
    bytes_.resize(offsets_.back());
    if (bytes_.capacity() > bytes_.size() + bytes_.size() / 8 + 4096)
        bytes_.shrink_to_fit();
    offsets_.shrink_to_fit();
    nulls_.shrink_to_fit();
}

namespace {

bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

} // namespace

int TableData::columnIndex(std::string_view wanted) const
{
    for (size_t i = 0; i < columns.size(); ++i) {
        if (equalsIgnoringAsciiCase(columns[i].name, wanted))
            return int(i);
    }
    return -1;
}

Database::~Database() = default;

namespace {

// ---------------------------------------------------------------------------------------------
// Little helpers

inline uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t get64(const uint8_t *p)
{
    return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32;
}
inline double getDouble(const uint8_t *p)
{
    uint64_t bits = get64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline float getFloat(const uint8_t *p)
{
    uint32_t bits = get32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool setError(Error *error, ErrorKind kind, std::string message, uint32_t page = 0)
{
    if (error) {
        error->kind = kind;
        error->message = std::move(message);
        error->page = page;
    }
    return false;
}

bool damaged(Error *error, uint32_t page, const std::string &what)
{
    return setError(error, ErrorKind::Damaged,
                    "The file is damaged: page " + std::to_string(page) + ": " + what + ".", page);
}

bool tableTooLarge(Error *error)
{
    return setError(error, ErrorKind::TooLarge,
                    "The table takes more than 512 MB once read, the most this program reads.");
}

// Where a format keeps things; Jet3 differs from Jet4, and ACE is laid out like Jet4.
struct Layout
{
    bool jet3 = false;
    uint32_t pageSize = 4096;
    size_t rowCountOffset = 12; // data page: u16 number of rows, then the row offsets
    size_t headerMaskLength = 128;
    // Table definition
    size_t rowsOffset = 16;
    size_t varColumnsOffset = 43;
    size_t columnsOffset = 45;
    size_t realIndexesOffset = 51;
    size_t usageMapOffset = 55;
    size_t columnsStart = 63;
    size_t realIndexEntry = 12;
    // Column descriptor
    size_t columnEntry = 25;
    size_t columnNumber = 5;
    size_t columnVarIndex = 7;
    size_t columnScale = 11;
    size_t columnFlags = 15;
    size_t columnFixedOffset = 21;
    size_t columnLength = 23;
};

Layout jet3Layout()
{
    Layout l;
    l.jet3 = true;
    l.pageSize = 2048;
    l.rowCountOffset = 8;
    l.headerMaskLength = 126;
    l.rowsOffset = 12;
    l.varColumnsOffset = 23;
    l.columnsOffset = 25;
    l.realIndexesOffset = 31;
    l.usageMapOffset = 35;
    l.columnsStart = 43;
    l.realIndexEntry = 8;
    l.columnEntry = 18;
    l.columnNumber = 1;
    l.columnVarIndex = 3;
    l.columnScale = 9;
    l.columnFlags = 13;
    l.columnFixedOffset = 14;
    l.columnLength = 16;
    return l;
}

constexpr uint8_t headerMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr uint8_t pageTypeData = 0x01;
constexpr uint8_t pageTypeDefinition = 0x02;
constexpr uint8_t pageTypeUsageMap = 0x05;
constexpr uint16_t rowDeleted = 0x8000;
constexpr uint16_t rowOverflow = 0x4000;
constexpr uint16_t rowOffsetMask = 0x1FFF;
constexpr size_t longValueHeader = 12;
// Bounds no real file comes near; they keep a damaged file from making us loop or allocate forever.
constexpr int maxOverflowHops = 8;
constexpr size_t maxColumns = 4096;

struct ColumnDef
{
    std::string name;
    uint8_t type = 0;
    uint16_t number = 0;
    uint16_t varIndex = 0;
    uint16_t fixedOffset = 0;
    uint16_t length = 0;
    uint8_t scale = 0;
    bool fixed = false;
};

struct TableDef
{
    uint32_t page = 0;
    uint32_t rowCount = 0;
    uint16_t varColumnCount = 0;
    uint32_t usageMap = 0;
    std::vector<ColumnDef> columns; // in column-number order, as the rows and mdb-export use them
};

struct CatalogEntry
{
    std::string name;
    uint32_t definitionPage = 0;
    bool user = false;
};

// One column's bytes in a row.
struct Field
{
    const uint8_t *data = nullptr;
    size_t size = 0;
    bool null = true;
};

size_t fixedSize(uint8_t type, uint16_t declared)
{
    switch (ColumnType(type)) {
    case ColumnType::Bool:
        return 0;
    case ColumnType::Byte:
        return 1;
    case ColumnType::Int16:
        return 2;
    case ColumnType::Int32:
    case ColumnType::Float:
    case ColumnType::Complex:
        return 4;
    case ColumnType::Money:
    case ColumnType::Double:
    case ColumnType::DateTime:
        return 8;
    case ColumnType::Guid:
        return 16;
    case ColumnType::Numeric:
        return 17;
    default:
        return declared;
    }
}

// ---------------------------------------------------------------------------------------------
// The database

// Where pages come from: the caller's bytes, or the file itself read in blocks (so that a large file is
// never held whole next to the table read from it).
class PageStore
{
public:
    virtual ~PageStore() = default;
    // Pages [first, first + count) as stored, or nullptr and `error` set.
    virtual const uint8_t *pages(uint32_t first, uint32_t count, uint8_t *buffer, Error *error) = 0;
    // True when pages() hands out pointers into memory that lives as long as the store.
    virtual bool inMemory() const = 0;
};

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
    FileStore(std::ifstream file, size_t pageSize, std::string name)
        : file_(std::move(file)), pageSize_(pageSize), name_(std::move(name))
    {}
    const uint8_t *pages(uint32_t first, uint32_t count, uint8_t *buffer, Error *error) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        file_.clear();
        file_.seekg(std::streamoff(first) * std::streamoff(pageSize_));
        if (!file_ || !file_.read(reinterpret_cast<char *>(buffer), std::streamsize(count * pageSize_))) {
            setError(error, ErrorKind::Io,
                     "The file \"" + name_ + "\" could not be read (page " + std::to_string(first) + ").",
                     first);
            return nullptr;
        }
        return buffer;
    }
    bool inMemory() const override { return false; }

private:
    std::mutex mutex_;
    std::ifstream file_;
    size_t pageSize_;
    std::string name_;
};

// Turns a page as stored into its plain form, in place.
class PageDecoder
{
public:
    virtual ~PageDecoder() = default;
    virtual bool decode(uint32_t number, uint8_t *page, size_t size) const = 0;
    // Two pages; a decoder that is faster at two than at one after the other overrides this.
    virtual bool decodeTwo(uint32_t first, uint8_t *firstPage, uint8_t *secondPage, size_t size) const
    {
        return decode(first, firstPage, size) && decode(first + 1, secondPage, size);
    }
};

// Jet RC4 page encoding: the key is the database key XOR the page number.
class Rc4PageDecoder final : public PageDecoder
{
public:
    explicit Rc4PageDecoder(uint32_t databaseKey) : databaseKey_(databaseKey) {}
    bool decode(uint32_t number, uint8_t *page, size_t size) const override
    {
        uint32_t key = databaseKey_ ^ number;
        uint8_t keyBytes[4] = {uint8_t(key), uint8_t(key >> 8), uint8_t(key >> 16), uint8_t(key >> 24)};
        rc4Apply(keyBytes, 4, page, size);
        return true;
    }

private:
    uint32_t databaseKey_;
};

// Office encryption of an .accdb: the decryptor holds the key derived from the password at open.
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
    bool decodeTwo(uint32_t first, uint8_t *firstPage, uint8_t *secondPage, size_t size) const override
    {
        return decryptor_->decryptTwoPages(first, firstPage, first + 1, secondPage, size);
    }

private:
    std::unique_ptr<office::PageDecryptor> decryptor_;
};

// What the header says, shared by every read of one database.
struct FileInfo
{
    Format format = Format::Jet4;
    Layout layout;
    std::vector<uint8_t> header; // page 0 with its masked part unmasked
    uint32_t pageCount = 0;
    uint64_t fileSize = 0;
    uint16_t codePage = 1252;
    uint32_t databaseKey = 0;
    std::unique_ptr<PageStore> store;
    std::unique_ptr<PageDecoder> decoder; // none: pages are stored plain
};

std::string textToUtf8(const FileInfo &info, const uint8_t *data, size_t size)
{
    std::string out(info.layout.jet3 ? text::maxUtf8ForCodePage(size) : text::maxUtf8ForJetText(size), '\0');
    size_t n = info.layout.jet3 ? text::codePageToUtf8(info.codePage, data, size, out.data())
                                : text::jetTextToUtf8(data, size, out.data());
    out.resize(n);
    return out;
}

// One reading operation (the catalog, or one table). It owns its page cache, so operations on one
// database may run on several threads at once.
//
// A page pointer from page() stays valid only until the next page() call: code that needs two pages at
// once copies what it needs from the first.
class Reader
{
public:
    explicit Reader(const FileInfo &info) : info_(info) {}

    // With a `prefix` (bytes), only that many bytes at the start of the result are valid: an encoded
    // page is then decoded only that far (in whole 16-byte blocks), which spares decoding every page
    // twice when a table's pages are scanned for their type, owner and row table.
    const uint8_t *page(uint32_t number, Error *error, size_t prefix = 0);
    bool readDefinition(uint32_t firstPage, TableDef &table, Error *error);
    // Reads the rows of the columns `out` names (out.columns, matched by name to the definition).
    bool readRows(const TableDef &table, TableData &out, Error *error);

private:
    bool resolveRow(uint32_t pointer, uint32_t referringPage, const uint8_t *&rowPage, size_t &start,
                    size_t &end, uint16_t &flags, Error *error);
    bool collectDataPages(const TableDef &table, std::vector<uint32_t> &pages, Error *error);
    bool crackRow(const TableDef &table, const uint8_t *row, size_t length, uint32_t pageNumber,
                  std::vector<Field> &fields, Error *error);
    bool appendValue(const ColumnDef &column, const Field &field, uint32_t pageNumber, ColumnData &out,
                     std::string &scratch, Error *error);
    bool readLongValue(const Field &field, uint32_t pageNumber, const uint8_t *&data, size_t &size,
                       std::string &scratch, Error *error);
    bool appendText(const uint8_t *data, size_t size, ColumnData &out, Error *error) const;

    // Pages are read in blocks of this many, into a few cache slots reused least recently used first.
    static constexpr uint32_t blockPages = 32;
    static constexpr size_t cacheSlots = 4;
    struct Slot
    {
        uint32_t block = UINT32_MAX;
        uint64_t lastUse = 0;
        std::vector<uint8_t> bytes;
        std::vector<bool> decoded;
    };

    const FileInfo &info_;
    Slot slots_[cacheSlots];
    std::vector<uint8_t> head_; // a decoded page prefix, for page(..., prefix)
    uint64_t uses_ = 0;
};

class JetDatabase final : public Database
{
public:
    static std::unique_ptr<Database> create(std::unique_ptr<PageStore> store, uint64_t fileSize,
                                            const uint8_t *firstBytes, size_t firstSize,
                                            std::string_view password, Error *error);

    Format format() const override { return info_.format; }
    std::vector<std::string> tableNames() const override;
    std::optional<TableData> readTable(std::string_view name, Error *error) const override;

private:
    JetDatabase() = default;

    bool readHeader(const uint8_t *firstBytes, size_t firstSize, std::string_view password, Error *error);
    bool checkPassword(std::string_view password, Error *error) const;
    bool readCatalog(Error *error);

    FileInfo info_;
    std::vector<CatalogEntry> catalog_;
};

std::unique_ptr<Database> JetDatabase::create(std::unique_ptr<PageStore> store, uint64_t fileSize,
                                              const uint8_t *firstBytes, size_t firstSize,
                                              std::string_view password, Error *error)
{
    std::unique_ptr<JetDatabase> db(new JetDatabase);
    db->info_.fileSize = fileSize;
    db->info_.store = std::move(store);
    if (!db->readHeader(firstBytes, firstSize, password, error) || !db->readCatalog(error))
        return nullptr;
    if (error)
        *error = Error{};
    return db;
}

// `firstBytes` holds the file's first page, or all of the file when it is shorter.
bool JetDatabase::readHeader(const uint8_t *firstBytes, size_t firstSize, std::string_view password,
                             Error *error)
{
    static const char jetMagic[] = "Standard Jet DB";
    static const char aceMagic[] = "Standard ACE DB";
    if (firstSize < 0x20 || firstBytes[0] != 0 ||
        (std::memcmp(firstBytes + 4, jetMagic, 16) != 0 && std::memcmp(firstBytes + 4, aceMagic, 16) != 0))
        return setError(error, ErrorKind::NotAccessFile, "The file is not an Access-format database.");

    FileInfo &info = info_;
    uint8_t version = firstBytes[0x14];
    if (version == 0) {
        info.format = Format::Jet3;
        info.layout = jet3Layout();
    } else {
        info.format = version == 1 ? Format::Jet4 : Format::Ace;
        info.layout = Layout{};
    }
    const uint32_t pageSize = info.layout.pageSize;
    if (info.fileSize > maxFileBytes)
        return setError(error, ErrorKind::TooLarge,
                        "The file is larger than 2 GB, the most an Access-format database holds.");
    if (info.fileSize < pageSize || firstSize < pageSize)
        return damaged(error, 0, "the header page is cut short");
    if (info.fileSize % pageSize != 0)
        return damaged(error, uint32_t(std::min<uint64_t>(info.fileSize / pageSize, UINT32_MAX)),
                       "the file ends inside this page");
    info.pageCount = uint32_t(info.fileSize / pageSize);

    info.header.assign(firstBytes, firstBytes + pageSize);
    rc4Apply(headerMaskKey, sizeof headerMaskKey, &info.header[0x18], info.layout.headerMaskLength);
    info.codePage = get16(&info.header[0x3C]);
    info.databaseKey = get32(&info.header[0x3E]);

    bool office = info.format == Format::Ace && info.databaseKey != 0;
    if (office) {
        // Access 2007 and later keep an encryption descriptor here instead of encoding pages with the key;
        // the password opens it, and the Jet password field means nothing in such a file.
        auto decryptor = office::PageDecryptor::create(info.header, info.databaseKey, password, error);
        if (!decryptor)
            return false;
        info.decoder = std::make_unique<OfficePageDecoder>(std::move(decryptor));
    }
    if (info.pageCount < 3)
        return damaged(error, info.pageCount, "the file ends before the catalog");
    if (info.databaseKey != 0 && !office)
        info.decoder = std::make_unique<Rc4PageDecoder>(info.databaseKey);
    return office || checkPassword(password, error);
}

bool JetDatabase::checkPassword(std::string_view password, Error *error) const
{
    const std::vector<uint8_t> &header = info_.header;
    bool matches = true;
    bool stored = false;
    if (info_.layout.jet3) {
        const uint8_t *field = &header[0x42];
        size_t length = 0;
        while (length < 20 && field[length] != 0)
            ++length;
        stored = length != 0;
        if (stored)
            matches = textToUtf8(info_, field, length) == password;
    } else {
        // The 40-byte UCS-2 field is also masked with the creation date's whole days.
        uint8_t mask[4];
        double created = getDouble(&header[0x72]);
        int32_t days = 0;
        if (created > -2147483648.0 && created < 2147483648.0)
            days = int32_t(created);
        uint32_t udays = uint32_t(days);
        for (int i = 0; i < 4; ++i)
            mask[i] = uint8_t(udays >> (8 * i));
        std::u16string storedText;
        for (size_t i = 0; i < 20; ++i) {
            uint8_t lo = header[0x42 + 2 * i] ^ mask[(2 * i) % 4];
            uint8_t hi = header[0x42 + 2 * i + 1] ^ mask[(2 * i + 1) % 4];
            char16_t c = char16_t(lo | (hi << 8));
            if (c == 0)
                break;
            storedText.push_back(c);
        }
        stored = !storedText.empty();
        if (stored)
            matches = text::utf8ToUtf16(password) == storedText;
    }
    if (stored && !matches) {
        return setError(error, ErrorKind::WrongPassword,
                        password.empty() ? "The database needs a password, and none was given."
                                         : "The database password is wrong.");
    }
    return true;
}

// Every page the reader looks at comes from here. Stored pages are decoded on the way in: the Jet RC4
// page encoding, or the Office decryption of an .accdb; one PageDecoder each, so that nothing else in
// the reader changes.
const uint8_t *Reader::page(uint32_t number, Error *error, size_t prefix)
{
    const FileInfo &info = info_;
    if (number >= info.pageCount) {
        damaged(error, number,
                "the page lies beyond the end of the file (" + std::to_string(info.pageCount) + " pages)");
        return nullptr;
    }
    if (number == 0)
        return info.header.data();
    const size_t pageSize = info.layout.pageSize;
    if (info.store->inMemory() && !info.decoder)
        return info.store->pages(number, 1, nullptr, error);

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
        const uint32_t first = block * blockPages;
        const uint32_t count = std::min(blockPages, info.pageCount - first);
        slot->bytes.resize(size_t(blockPages) * pageSize);
        slot->block = UINT32_MAX;
        const uint8_t *stored = info.store->pages(first, count, slot->bytes.data(), error);
        if (!stored)
            return nullptr;
        if (stored != slot->bytes.data())
            std::memcpy(slot->bytes.data(), stored, size_t(count) * pageSize);
        slot->decoded.assign(blockPages, false);
        slot->block = block;
    }
    slot->lastUse = ++uses_;
    const uint32_t index = number % blockPages;
    uint8_t *p = slot->bytes.data() + size_t(index) * pageSize;
    if (info.decoder && !slot->decoded[index]) {
        const size_t blocks = (prefix + 15) / 16 * 16;
        if (prefix > 0 && blocks < pageSize) {
            head_.assign(p, p + blocks);
            if (!info.decoder->decode(number, head_.data(), blocks)) {
                damaged(error, number, "the page cannot be decoded");
                return nullptr;
            }
            return head_.data();
        }
        // The next page of the block, still encoded, is decoded along: scans read it next, and a decoder
        // may do two pages faster than one after the other.
        const bool two = index + 1 < blockPages && number + 1 < info.pageCount && !slot->decoded[index + 1];
        if (!(two ? info.decoder->decodeTwo(number, p, p + pageSize, pageSize)
                  : info.decoder->decode(number, p, pageSize))) {
            damaged(error, number, "the page cannot be decoded");
            return nullptr;
        }
        slot->decoded[index] = true;
        if (two)
            slot->decoded[index + 1] = true;
    }
    return p;
}

// A table definition may continue on further pages: their bytes after the 8-byte page header follow
// the first page's bytes.
bool Reader::readDefinition(uint32_t firstPage, TableDef &table, Error *error)
{
    const Layout &l = info_.layout;
    std::vector<uint8_t> def;
    uint32_t current = firstPage;
    std::vector<bool> seen(info_.pageCount, false);
    while (true) {
        const uint8_t *p = page(current, error);
        if (!p)
            return false;
        if (p[0] != pageTypeDefinition)
            return damaged(error, current, "expected a table definition");
        if (seen[current])
            return damaged(error, current, "the table definition's pages form a loop");
        seen[current] = true;
        if (def.empty())
            def.assign(p, p + l.pageSize);
        else
            def.insert(def.end(), p + 8, p + l.pageSize);
        uint32_t next = get32(p + 4);
        if (next == 0)
            break;
        current = next;
    }

    const uint32_t pg = firstPage;
    if (def.size() < l.columnsStart)
        return damaged(error, pg, "the table definition is cut short");
    table.page = firstPage;
    table.rowCount = get32(&def[l.rowsOffset]);
    table.varColumnCount = get16(&def[l.varColumnsOffset]);
    size_t columnCount = get16(&def[l.columnsOffset]);
    size_t realIndexes = get32(&def[l.realIndexesOffset]);
    table.usageMap = get32(&def[l.usageMapOffset]);
    if (columnCount > maxColumns)
        return damaged(error, pg,
                       "the table definition declares " + std::to_string(columnCount) + " columns");

    size_t pos = l.columnsStart;
    if (realIndexes > def.size() / l.realIndexEntry)
        return damaged(error, pg, "the table definition declares too many indexes");
    pos += realIndexes * l.realIndexEntry;
    if (pos + columnCount * l.columnEntry > def.size())
        return damaged(error, pg, "the column descriptors run past the table definition");

    table.columns.resize(columnCount);
    for (size_t i = 0; i < columnCount; ++i) {
        const uint8_t *c = &def[pos + i * l.columnEntry];
        ColumnDef &col = table.columns[i];
        col.type = c[0];
        col.number = get16(c + l.columnNumber);
        col.varIndex = get16(c + l.columnVarIndex);
        col.scale = c[l.columnScale + 1];
        col.fixed = (c[l.columnFlags] & 0x01) != 0;
        col.fixedOffset = get16(c + l.columnFixedOffset);
        col.length = get16(c + l.columnLength);
    }
    pos += columnCount * l.columnEntry;

    for (size_t i = 0; i < columnCount; ++i) {
        size_t nameLength;
        if (l.jet3) {
            if (pos + 1 > def.size())
                return damaged(error, pg, "the column names run past the table definition");
            nameLength = def[pos];
            pos += 1;
        } else {
            if (pos + 2 > def.size())
                return damaged(error, pg, "the column names run past the table definition");
            nameLength = get16(&def[pos]);
            pos += 2;
        }
        if (pos + nameLength > def.size())
            return damaged(error, pg, "the column names run past the table definition");
        table.columns[i].name = textToUtf8(info_, &def[pos], nameLength);
        pos += nameLength;
    }
    std::stable_sort(table.columns.begin(), table.columns.end(),
                     [](const ColumnDef &a, const ColumnDef &b) { return a.number < b.number; });
    return true;
}

// Finds the bytes of the row a page-and-row pointer (page << 8 | row) names.
bool Reader::resolveRow(uint32_t pointer, uint32_t referringPage, const uint8_t *&rowPage, size_t &start,
                        size_t &end, uint16_t &flags, Error *error)
{
    uint32_t number = pointer >> 8;
    uint32_t row = pointer & 0xFF;
    if (number == 0 || number >= info_.pageCount)
        return damaged(error, referringPage,
                       "a row pointer names page " + std::to_string(number) + ", outside the file");
    const uint8_t *p = page(number, error);
    if (!p)
        return false;
    if (p[0] != pageTypeData)
        return damaged(error, number,
                       "a row pointer from page " + std::to_string(referringPage) +
                           " names a page that holds no rows");
    const size_t rco = info_.layout.rowCountOffset;
    uint16_t rows = get16(p + rco);
    if (row >= rows || rco + 2 + size_t(rows) * 2 > info_.layout.pageSize)
        return damaged(error, number,
                       "a row pointer from page " + std::to_string(referringPage) + " names a missing row");
    uint16_t offset = get16(p + rco + 2 + row * 2);
    flags = offset & (rowDeleted | rowOverflow);
    start = offset & rowOffsetMask;
    end = row == 0 ? info_.layout.pageSize : (get16(p + rco + row * 2) & rowOffsetMask);
    if (start > end || end > info_.layout.pageSize || start < rco + 2 + size_t(rows) * 2)
        return damaged(error, number, "row " + std::to_string(row) + " lies outside its page");
    rowPage = p;
    return true;
}

// The pages that hold the table's rows, in file order, from its usage map: either a bitmap with a
// start page inside the map row (type 0), or a list of bitmap pages (type 1).
bool Reader::collectDataPages(const TableDef &table, std::vector<uint32_t> &pages, Error *error)
{
    const uint8_t *p;
    size_t start, end;
    uint16_t flags;
    if (!resolveRow(table.usageMap, table.page, p, start, end, flags, error))
        return false;
    // A copy: reading the bitmap pages below replaces the page the map row is on.
    const std::vector<uint8_t> mapRow(p + start, p + end);
    const uint8_t *map = mapRow.data();
    const size_t size = mapRow.size();
    const uint32_t mapPage = table.usageMap >> 8;
    if (size < 1)
        return damaged(error, mapPage, "the usage map is empty");

    auto addPage = [&](uint64_t number) {
        if (number > 0 && number < info_.pageCount)
            pages.push_back(uint32_t(number));
    };
    if (map[0] == 0) {
        if (size < 5)
            return damaged(error, mapPage, "the usage map is cut short");
        uint32_t first = get32(map + 1);
        for (size_t i = 0; i < (size - 5) * 8; ++i) {
            if (map[5 + i / 8] & (1u << (i % 8)))
                addPage(uint64_t(first) + i);
        }
    } else if (map[0] == 1) {
        const uint64_t bitsPerPage = uint64_t(info_.layout.pageSize - 4) * 8;
        for (size_t k = 0; k * 4 + 5 <= size; ++k) {
            if (k * bitsPerPage >= info_.pageCount)
                break;
            uint32_t bitmapPage = get32(map + 1 + k * 4);
            if (bitmapPage == 0)
                continue;
            const uint8_t *bitmap = page(bitmapPage, error);
            if (!bitmap)
                return false;
            if (bitmap[0] != pageTypeUsageMap)
                return damaged(error, bitmapPage, "expected a usage bitmap page");
            const uint64_t count = std::min<uint64_t>(bitsPerPage, info_.pageCount - k * bitsPerPage);
            for (uint64_t i = 0; i < count; ++i) {
                if (bitmap[4 + i / 8] & (1u << (i % 8)))
                    addPage(k * bitsPerPage + i);
            }
        }
    } else {
        return damaged(error, mapPage, "unknown usage map type " + std::to_string(map[0]));
    }
    // Pages beyond the file end are ignored above: maps are allocated in whole bitmaps and may reach
    // past the last page. Pages of other tables are skipped when read.
    return true;
}

bool Reader::crackRow(const TableDef &table, const uint8_t *row, size_t length, uint32_t pg,
                      std::vector<Field> &fields, Error *error)
{
    const bool jet3 = info_.layout.jet3;
    const size_t countSize = jet3 ? 1 : 2;
    if (length < countSize)
        return damaged(error, pg, "a row is shorter than its column count");
    const size_t rowColumns = jet3 ? row[0] : get16(row);
    const size_t maskSize = (rowColumns + 7) / 8;
    if (countSize + maskSize > length)
        return damaged(error, pg, "a row is shorter than its null mask");
    const uint8_t *nullMask = row + length - maskSize;

    // Offsets of the variable-length values, and the end of the last one.
    size_t rowVarColumns = 0;
    size_t varOffsets[257 * 2];
    std::vector<size_t> manyOffsets;
    size_t *offsets = varOffsets;
    if (table.varColumnCount > 0) {
        if (jet3) {
            if (maskSize + 1 + countSize > length)
                return damaged(error, pg, "a row is too short for its variable columns");
            rowVarColumns = row[length - maskSize - 1];
        } else {
            if (maskSize + 2 + countSize > length)
                return damaged(error, pg, "a row is too short for its variable columns");
            rowVarColumns = get16(row + length - maskSize - 2);
        }
        if (rowVarColumns + 1 > sizeof varOffsets / sizeof varOffsets[0]) {
            manyOffsets.resize(rowVarColumns + 1);
            offsets = manyOffsets.data();
        }
        if (jet3) {
            // One byte per offset; a jump table says where offsets pass each 256-byte boundary.
            size_t jumps = (length - 1) / 256;
            if (maskSize + 1 + jumps + rowVarColumns + 1 > length)
                return damaged(error, pg, "a row's variable column table runs outside the row");
            size_t tableEnd = length - maskSize - 1 - jumps; // one past the first (eod-side) entry
            size_t colPtr = tableEnd - 1;
            if (jumps > 0 && (colPtr - rowVarColumns) / 256 < jumps)
                --jumps; // the last jump is a placeholder
            size_t used = 0;
            for (size_t i = 0; i <= rowVarColumns; ++i) {
                while (used < jumps && i == row[length - maskSize - 2 - used])
                    ++used;
                offsets[i] = row[colPtr - i] + used * 256;
            }
        } else {
            if (maskSize + 2 + (rowVarColumns + 1) * 2 + countSize > length)
                return damaged(error, pg, "a row's variable column table runs outside the row");
            for (size_t i = 0; i <= rowVarColumns; ++i)
                offsets[i] = get16(row + length - maskSize - 4 - 2 * i);
        }
    }

    const size_t dataEnd = length - maskSize;
    size_t fixedFound = 0;
    const size_t rowFixedColumns = rowColumns >= rowVarColumns ? rowColumns - rowVarColumns : 0;
    for (size_t i = 0; i < table.columns.size(); ++i) {
        const ColumnDef &col = table.columns[i];
        Field &f = fields[i];
        f.data = nullptr;
        f.size = 0;
        f.null = col.number >= rowColumns || !(nullMask[col.number / 8] & (1u << (col.number % 8)));
        if (col.fixed) {
            // Rows written before a column was added lack it; they hold fewer fixed columns.
            if (fixedFound >= rowFixedColumns) {
                f.null = true;
                continue;
            }
            ++fixedFound;
        }
        if (f.null || col.type == uint8_t(ColumnType::Bool))
            continue; // a boolean's value is the null-mask bit itself
        if (col.fixed) {
            size_t start = size_t(col.fixedOffset) + countSize;
            size_t size = fixedSize(col.type, col.length);
            if (start + size > dataEnd)
                return damaged(error, pg, "column \"" + col.name + "\" lies outside its row");
            f.data = row + start;
            f.size = size;
        } else {
            if (col.varIndex >= rowVarColumns) {
                f.null = true;
                continue;
            }
            size_t start = offsets[col.varIndex];
            size_t end = offsets[col.varIndex + 1];
            if (start > end || end > dataEnd)
                return damaged(error, pg, "column \"" + col.name + "\" lies outside its row");
            f.data = row + start;
            f.size = end - start;
        }
    }
    return true;
}

// Memo and OLE values: inline after a 12-byte header, in one long-value row, or in a chain of them.
bool Reader::readLongValue(const Field &field, uint32_t pg, const uint8_t *&data, size_t &size,
                           std::string &scratch, Error *error)
{
    if (field.size < longValueHeader) {
        data = field.data;
        size = 0;
        return true;
    }
    const uint32_t lengthAndFlags = get32(field.data);
    const uint32_t pointer = get32(field.data + 4);
    if (lengthAndFlags & 0x80000000u) {
        data = field.data + longValueHeader;
        size = field.size - longValueHeader;
        return true;
    }
    const uint8_t *p;
    size_t start, end;
    uint16_t flags;
    if (lengthAndFlags & 0x40000000u) {
        if (!resolveRow(pointer, pg, p, start, end, flags, error))
            return false;
        data = p + start;
        size = end - start;
        return true;
    }
    const size_t total = lengthAndFlags & 0x3FFFFFFFu;
    if (total > info_.fileSize)
        return damaged(error, pg, "a long value claims " + std::to_string(total) + " bytes");
    if (total > maxLongValueBytes)
        return setError(error, ErrorKind::TooLarge,
                        "A memo or OLE value on page " + std::to_string(pg) + " holds " +
                            std::to_string(total) +
                            " bytes, more than the 16 MB an Access-format value holds.",
                        pg);
    scratch.clear();
    uint32_t next = pointer;
    uint32_t from = pg;
    while (next != 0) {
        if (!resolveRow(next, from, p, start, end, flags, error))
            return false;
        from = next >> 8;
        if (end - start < 4)
            return damaged(error, from, "a long-value chain row is shorter than its link");
        size_t chunk = end - start - 4;
        next = get32(p + start);
        // Every link adds bytes and the total is bounded, so a looping chain ends here.
        if (scratch.size() + chunk > total || (chunk == 0 && next != 0))
            return damaged(error, from, "a long-value chain is longer than its value");
        scratch.append(reinterpret_cast<const char *>(p + start + 4), chunk);
    }
    if (scratch.size() != total)
        return damaged(error, from, "a long-value chain ends early");
    data = reinterpret_cast<const uint8_t *>(scratch.data());
    size = scratch.size();
    return true;
}

bool Reader::appendText(const uint8_t *data, size_t size, ColumnData &out, Error *) const
{
    const bool jet3 = info_.layout.jet3;
    // The table's limit, checked after every value, keeps this within a 32-bit size.
    const size_t room = jet3 ? text::maxUtf8ForCodePage(size) : text::maxUtf8ForJetText(size);
    char *dst = out.beginAppend(room);
    size_t n =
        jet3 ? text::codePageToUtf8(info_.codePage, data, size, dst) : text::jetTextToUtf8(data, size, dst);
    out.commitAppend(n);
    return true;
}

bool Reader::appendValue(const ColumnDef &col, const Field &f, uint32_t pg, ColumnData &out,
                         std::string &scratch, Error *error)
{
    if (col.type == uint8_t(ColumnType::Bool)) {
        out.append(f.null ? "0" : "1");
        return true;
    }
    if (f.null) {
        out.appendNull();
        return true;
    }
    char buffer[render::maxRendered];
    size_t n = 0;
    switch (ColumnType(col.type)) {
    case ColumnType::Text:
        return appendText(f.data, f.size, out, error);
    case ColumnType::Memo:
    case ColumnType::Ole: {
        const uint8_t *data = nullptr;
        size_t size = 0;
        if (!readLongValue(f, pg, data, size, scratch, error))
            return false;
        if (col.type == uint8_t(ColumnType::Memo))
            return appendText(data, size, out, error);
        else
            out.append(std::string_view(reinterpret_cast<const char *>(data), size));
        return true;
    }
    case ColumnType::Binary:
        out.append(std::string_view(reinterpret_cast<const char *>(f.data), f.size));
        return true;
    case ColumnType::Byte:
        n = f.size >= 1 ? render::renderUnsigned(f.data[0], buffer) : 0;
        break;
    case ColumnType::Int16:
        n = f.size >= 2 ? render::renderSigned(int16_t(get16(f.data)), buffer) : 0;
        break;
    case ColumnType::Int32:
    case ColumnType::Complex:
        n = f.size >= 4 ? render::renderSigned(int32_t(get32(f.data)), buffer) : 0;
        break;
    case ColumnType::Money:
        n = f.size >= 8 ? render::renderMoney(int64_t(get64(f.data)), buffer) : 0;
        break;
    case ColumnType::Float:
        n = f.size >= 4 ? render::renderFloat(getFloat(f.data), buffer) : 0;
        break;
    case ColumnType::Double:
        n = f.size >= 8 ? render::renderDouble(getDouble(f.data), buffer) : 0;
        break;
    case ColumnType::DateTime:
        n = f.size >= 8 ? render::renderDate(getDouble(f.data), buffer) : 0;
        break;
    case ColumnType::Guid:
        n = f.size >= 16 ? render::renderGuid(f.data, buffer) : 0;
        break;
    case ColumnType::Numeric:
        n = f.size >= 17 ? render::renderNumeric(f.data, col.scale, buffer) : 0;
        break;
    default:
        // A type this reader does not know keeps its raw bytes.
        out.append(std::string_view(reinterpret_cast<const char *>(f.data), f.size));
        return true;
    }
    out.append(std::string_view(buffer, n));
    return true;
}

bool Reader::readRows(const TableDef &table, TableData &out, Error *error)
{
    std::vector<uint32_t> pages;
    if (!collectDataPages(table, pages, error))
        return false;

    // Which definition column fills each output column.
    std::vector<size_t> source;
    for (const ColumnInfo &info : out.columns) {
        size_t k = 0;
        while (k < table.columns.size() && table.columns[k].name != info.name)
            ++k;
        source.push_back(k);
    }
    const size_t columnCount = out.columns.size();
    out.data.resize(columnCount);

    // Keep the table's own pages (a map may mark pages that now belong elsewhere) and count their row
    // slots, an upper bound on the rows to come.
    const size_t rco = info_.layout.rowCountOffset;
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    std::vector<uint32_t> own;
    size_t slots = 0;
    uint64_t rowBytes = 0; // of all live rows, to size the text buffers
    for (uint32_t pg : pages) {
        const uint8_t *p = page(pg, error, rco + 2);
        if (!p)
            return false;
        if (p[0] != pageTypeData || get32(p + 4) != table.page)
            continue;
        const size_t rows = get16(p + rco);
        const size_t tableEnd = rco + 2 + rows * 2;
        if (tableEnd > info_.layout.pageSize)
            return damaged(error, pg, "the row table runs past the page");
        p = page(pg, error, tableEnd); // now with its row table
        if (!p)
            return false;
        own.push_back(pg);
        slots += rows;
        for (size_t r = 0; r < rows; ++r) {
            const uint16_t offset = get16(p + rco + 2 + r * 2);
            const size_t start = offset & rowOffsetMask;
            const size_t end = r == 0 ? info_.layout.pageSize : (get16(p + rco + r * 2) & rowOffsetMask);
            if (!(offset & rowDeleted) && start <= end && end <= info_.layout.pageSize)
                rowBytes += end - start;
        }
    }
    // The definition's row count may be stale, so it only sizes the buffers, capped by the slots and by
    // what the table's limit lets these columns hold.
    const uint64_t rowsWithinLimit =
        maxLoadedTableBytes / (loadedBytesPerValue * std::max<uint64_t>(columnCount, 1));
    const size_t expectedRows = size_t(std::min<uint64_t>({table.rowCount, slots, rowsWithinLimit}));
    for (ColumnData &column : out.data)
        column.reserve(expectedRows, 0);

    std::vector<Field> fields(table.columns.size());
    std::vector<uint8_t> row(info_.layout.pageSize);
    std::string scratch;
    uint64_t rowBytesRead = 0;
    uint64_t loaded = 0; // against maxLoadedTableBytes
    for (size_t k = 0; k < own.size(); ++k) {
        const uint32_t pg = own[k];
        // Once a few pages are read, each column's share of the row bytes so far sizes its buffer for
        // the whole table; the share varies little from page to page.
        if (k == std::min<size_t>(16, own.size() - 1) && rowBytesRead > 0 && rowBytes > rowBytesRead) {
            for (ColumnData &column : out.data) {
                const uint64_t used = column.offsets().back();
                const uint64_t projected = used * rowBytes / rowBytesRead;
                if (projected <= maxLoadedTableBytes)
                    column.reserve(0, size_t(projected + projected / 32 + 4096));
            }
        }
        for (size_t r = 0;; ++r) {
            // Again for every row: values read from other pages replace it in the cache.
            const uint8_t *p = page(pg, error);
            if (!p)
                return false;
            const size_t rows = get16(p + rco);
            if (r >= rows)
                break;
            const size_t tableEnd = rco + 2 + rows * 2;
            if (tableEnd > info_.layout.pageSize)
                return damaged(error, pg, "the row table runs past the page");
            uint16_t offset = get16(p + rco + 2 + r * 2);
            // A deleted row, or the far end of an overflow pointer (read through that pointer).
            if (offset & rowDeleted)
                continue;
            size_t start = offset & rowOffsetMask;
            size_t end = r == 0 ? info_.layout.pageSize : (get16(p + rco + r * 2) & rowOffsetMask);
            if (start > end || start < tableEnd || end > info_.layout.pageSize)
                return damaged(error, pg, "row " + std::to_string(r) + " lies outside its page");
            if (start == end)
                continue;
            rowBytesRead += end - start;
            const uint8_t *rowPage = p;
            uint32_t rowPageNumber = pg;
            uint16_t flags = offset;
            for (int hop = 0; flags & rowOverflow; ++hop) {
                if (hop == maxOverflowHops || end - start < 4)
                    return damaged(error, rowPageNumber, "an overflow row pointer is broken");
                uint32_t pointer = get32(rowPage + start);
                if (!resolveRow(pointer, rowPageNumber, rowPage, start, end, flags, error))
                    return false;
                rowPageNumber = pointer >> 8;
            }
            // The row is copied: its long values may be read from pages that take its page's place.
            const size_t length = end - start;
            std::memcpy(row.data(), rowPage + start, length);
            if (!crackRow(table, row.data(), length, rowPageNumber, fields, error))
                return false;
            for (size_t c = 0; c < columnCount; ++c) {
                const uint32_t before = out.data[c].offsets().back();
                if (!appendValue(table.columns[source[c]], fields[source[c]], rowPageNumber, out.data[c],
                                 scratch, error))
                    return false;
                loaded += out.data[c].offsets().back() - before + loadedBytesPerValue;
                if (loaded > maxLoadedTableBytes)
                    return tableTooLarge(error);
            }
        }
    }
    for (ColumnData &column : out.data)
        column.shrinkToFit();
    return true;
}

bool JetDatabase::readCatalog(Error *error)
{
    Reader reader(info_);
    TableDef def;
    if (!reader.readDefinition(2, def, error))
        return false;
    // Only the columns needed: the others hold long values that a catalog need not be read for.
    TableData objects;
    objects.name = "MSysObjects";
    for (const char *wanted : {"Id", "Name", "Type", "Flags"}) {
        auto found = std::find_if(def.columns.begin(), def.columns.end(), [&](const ColumnDef &c) {
            return equalsIgnoringAsciiCase(c.name, wanted);
        });
        if (found == def.columns.end())
            return damaged(error, 2, std::string("the catalog lacks its column ") + wanted);
        objects.columns.push_back({found->name, ColumnType(found->type), found->length});
    }
    if (!reader.readRows(def, objects, error))
        return false;
    const int idColumn = 0, nameColumn = 1, typeColumn = 2, flagsColumn = 3;
    auto number = [](std::string_view text) {
        int64_t value = 0;
        std::from_chars(text.data(), text.data() + text.size(), value);
        return value;
    };
    for (size_t r = 0; r < objects.rowCount(); ++r) {
        const ColumnData &types = objects.column(size_t(typeColumn));
        if (types.isNull(r) || (number(types.value(r)) & 0x7F) != 1)
            continue;
        CatalogEntry entry;
        entry.name = std::string(objects.column(size_t(nameColumn)).value(r));
        entry.definitionPage = uint32_t(number(objects.column(size_t(idColumn)).value(r))) & 0x00FFFFFF;
        uint32_t flags = uint32_t(number(objects.column(size_t(flagsColumn)).value(r)));
        entry.user = (flags & 0x80000002u) == 0;
        catalog_.push_back(std::move(entry));
    }
    return true;
}

std::vector<std::string> JetDatabase::tableNames() const
{
    std::vector<std::string> names;
    for (const CatalogEntry &entry : catalog_) {
        if (entry.user)
            names.push_back(entry.name);
    }
    return names;
}

std::optional<TableData> JetDatabase::readTable(std::string_view name, Error *error) const
{
    const CatalogEntry *found = nullptr;
    for (const CatalogEntry &entry : catalog_) {
        if (equalsIgnoringAsciiCase(entry.name, name) && (!found || (entry.user && !found->user)))
            found = &entry;
    }
    if (!found) {
        setError(error, ErrorKind::TableNotFound, "The database has no table \"" + std::string(name) + "\".");
        return std::nullopt;
    }
    Reader reader(info_);
    TableDef def;
    if (!reader.readDefinition(found->definitionPage, def, error))
        return std::nullopt;
    TableData table;
    table.name = found->name;
    table.columns.reserve(def.columns.size());
    for (const ColumnDef &c : def.columns)
        table.columns.push_back({c.name, ColumnType(c.type), c.length});
    if (!reader.readRows(def, table, error))
        return std::nullopt;
    if (error)
        *error = Error{};
    return table;
}

} // namespace

std::unique_ptr<Database> Database::fromBytes(std::vector<uint8_t> bytes, std::string_view password,
                                              Error *error)
{
    const uint64_t size = bytes.size();
    const size_t pageSize = size > 0x14 && bytes[0x14] == 0 ? 2048 : 4096;
    std::vector<uint8_t> first(bytes.begin(), bytes.begin() + std::min<size_t>(bytes.size(), pageSize));
    auto store = std::make_unique<MemoryStore>(std::move(bytes), pageSize);
    return JetDatabase::create(std::move(store), size, first.data(), first.size(), password, error);
}

// The file is read page by page as tables are read, never whole, and stays open while the Database lives.
std::unique_ptr<Database> Database::open(const std::filesystem::path &path, std::string_view password,
                                         Error *error)
{
    const std::string name = path.string();
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        setError(error, ErrorKind::FileNotFound, "The file \"" + name + "\" does not exist.");
        return nullptr;
    }
    if (std::filesystem::is_directory(status)) {
        setError(error, ErrorKind::Io, "\"" + name + "\" is a folder, not a database file.");
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    uint64_t size = std::filesystem::file_size(path, ec);
    if (!in || ec) {
        setError(error, ErrorKind::Io, "The file \"" + name + "\" could not be opened for reading.");
        return nullptr;
    }
    std::vector<uint8_t> first(size_t(std::min<uint64_t>(size, 4096)));
    if (!first.empty() && !in.read(reinterpret_cast<char *>(first.data()), std::streamsize(first.size()))) {
        setError(error, ErrorKind::Io, "The file \"" + name + "\" could not be read.");
        return nullptr;
    }
    const size_t pageSize = first.size() > 0x14 && first[0x14] == 0 ? 2048 : 4096;
    auto store = std::make_unique<FileStore>(std::move(in), pageSize, name);
    return JetDatabase::create(std::move(store), size, first.data(), first.size(), password, error);
}

} // namespace adb
