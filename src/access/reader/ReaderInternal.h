// Internal to the Access-format reader; not part of the library's API (that is AccessFile.h) and
// included by nothing outside src/access/reader.
//
// Every byte of the file is reached through Reader::page(), which bounds-checks the page number and
// decodes encoded or encrypted pages; every offset inside a page is checked before it is read. A damaged
// file gives ErrorKind::Damaged naming the page, never a crash.
//
// Where each part lives:
//   PageSource.cpp       page stores (caller's bytes, the file), page decoders (Jet RC4, Office), page cache
//   ReadOnlyFile.cpp     the data file, read at offsets and kept from programs the process starts
//   Header.cpp           page 0: format, page layout, code page, database key, password
//   TableDefinition.cpp  a table's definition pages: row count, columns, usage map pointer
//   UsageMaps.cpp        which pages hold a table's rows
//   Rows.h               row tables, row pointers, cracking a row into fields (RowCracker.cpp), their
//                        values (Values.cpp), the row loop (RowLoop.cpp)
//   LongValues.cpp       memo and OLE values kept outside their row
//   Calculated.cpp       calculated columns: their result types (table properties) and value header
//   Database.cpp         the catalog, reading a table, opening a file or bytes
//   TableData.cpp        the public ColumnData and TableData
#pragma once

#include "access/core/Format.h"
#include "access/core/Limits.h"
#include "access/reader/AccessFile.h"
#include "access/text/AsciiCase.h"
#include "access/text/LittleEndian.h"
#include "access/text/Text.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace adb::office {
class PageDecryptor;
}

namespace adb::detail {

class ReadOnlyFile;

// ---------------------------------------------------------------------------------------------
// Little helpers

using text::equalsIgnoringAsciiCase;
using text::get16;
using text::get32;
using text::get64;
using text::getDouble;
using text::getFloat;

using adb::setError;

inline bool damaged(Error *error, uint32_t page, const std::string &what)
{
    return setError(error, ErrorKind::Damaged,
                    "The file is damaged: page " + std::to_string(page) + ": " + what + ".", page);
}

// ---------------------------------------------------------------------------------------------
// The format

// Where a format keeps things; Jet3 differs from Jet4, and ACE is laid out like Jet4 (these defaults).
struct PageLayout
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
    size_t columnExtFlags = 16; // not in Jet3
    size_t columnFixedOffset = 21;
    size_t columnLength = 23;
};

// A row table entry's flags, above its 13-bit offset.
constexpr uint16_t rowDeleted = 0x8000;
constexpr uint16_t rowOverflow = 0x4000;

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
    // Access 2010 and later: the value is an expression's result, stored behind a header, and has
    // the type the table's properties name (the column's own type byte need not be it).
    bool calculated = false;
    uint8_t resultType = 0; // the type values are read as: `type` unless calculated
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

// ---------------------------------------------------------------------------------------------
// Calculated columns (Calculated.cpp)

// Sets the result type of each calculated column that a table's property blob (its MSysObjects
// LvProp value) names; the others keep their own type. False and `what` set when the blob is damaged.
bool applyResultTypes(const uint8_t *blob, size_t size, std::vector<ColumnDef> &columns, std::string &what);

// The value inside a calculated column's stored bytes: a 16-byte header, a u32 length, the value, and a
// few bytes after it. False and `what` set when the header is cut short or the length runs past the
// bytes.
bool unwrapCalculated(const uint8_t *data, size_t size, const uint8_t *&value, size_t &valueSize,
                      std::string &what);

// ---------------------------------------------------------------------------------------------
// Page sources (PageSource.cpp)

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

// Turns a page as stored into its plain form, in place.
class PageDecoder
{
public:
    virtual ~PageDecoder() = default;
    virtual bool decode(uint32_t number, uint8_t *page, size_t size) const = 0;
    // `count` consecutive pages from `first`, stored one after the other; a decoder that is faster at
    // several than at one after the other overrides this.
    virtual bool decodeRun(uint32_t first, uint8_t *pages, size_t count, size_t size) const
    {
        for (size_t k = 0; k < count; ++k) {
            if (!decode(uint32_t(first + k), pages + k * size, size))
                return false;
        }
        return true;
    }
    // Whether decoding costs enough to be worth a worker thread decoding ahead of a scan: RC4 costs about
    // half of what reading a page's rows does, AES with the processor's instructions a fraction of it.
    virtual bool worthDecodingAhead() const { return false; }
};

std::unique_ptr<PageStore> memoryStore(std::vector<uint8_t> bytes, size_t pageSize);
// `file` is open; `name` is for messages.
std::unique_ptr<PageStore> fileStore(std::unique_ptr<ReadOnlyFile> file, size_t pageSize, std::string name);
// Jet RC4 page encoding: the key is the database key XOR the page number.
std::unique_ptr<PageDecoder> rc4PageDecoder(uint32_t databaseKey);
// Office encryption of an .accdb: the decryptor holds the key derived from the password at open.
std::unique_ptr<PageDecoder> officePageDecoder(std::unique_ptr<office::PageDecryptor> decryptor);

// What the header says, shared by every read of one database.
struct FileInfo
{
    Format format = Format::Jet4;
    PageLayout layout;
    std::vector<uint8_t> header; // page 0 with its masked part unmasked
    uint32_t pageCount = 0;
    uint64_t fileSize = 0;
    uint16_t codePage = 1252;
    uint32_t databaseKey = 0;
    std::unique_ptr<PageStore> store;
    std::unique_ptr<PageDecoder> decoder; // none: pages are stored plain
};

inline std::string textToUtf8(const FileInfo &info, const uint8_t *data, size_t size)
{
    std::string out(info.layout.jet3 ? text::maxUtf8ForCodePage(size) : text::maxUtf8ForJetText(size), '\0');
    size_t n = info.layout.jet3 ? text::codePageToUtf8(info.codePage, data, size, out.data())
                                : text::jetTextToUtf8(data, size, out.data());
    out.resize(n);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The reader

// Where a row lies in the page that holds it (from Reader::resolveRow).
struct RowLocation
{
    const uint8_t *page = nullptr; // valid until the next Reader::page() call
    size_t start = 0;
    size_t end = 0;
    uint16_t flags = 0; // rowDeleted, rowOverflow
};

// The rows one table read reaches through pointers. A long-value row belongs to one value and a row is
// the far end of one overflow pointer, so a row claimed twice is damage: without this, a small crafted
// file could name one large value from every row and make the read decode it again and again.
class RowClaims
{
public:
    explicit RowClaims(uint32_t pageCount) : pageCount_(pageCount) {}
    // False when the row was claimed before in this read. `pointer` is page << 8 | row, page in the file.
    bool claim(uint32_t pointer);

private:
    uint32_t pageCount_;
    std::vector<uint64_t> bits_; // 256 rows a page; allocated at the first claim
};

// Keeps only the rows whose value in out.columns[column] passes `keep`; no filter without `keep`.
struct RowFilter
{
    size_t column = 0;
    std::function<bool(std::string_view value, bool isNull)> keep;
};

// Hands `out` to `sink` whenever it holds `rows` rows, and empties it; what is left at the end goes too.
// No chunks without `sink`.
struct RowChunks
{
    size_t rows = 0;
    std::function<bool(const TableData &)> sink;
};

// One reading operation (the catalog, or one table). It owns its page cache, so operations on one
// database may run on several threads at once.
//
// A page from page() stays valid only until the next page() call: code that needs two pages at once
// copies what it needs from the first.
class Reader
{
public:
    const FileInfo &info() const { return info_; }

    explicit Reader(const FileInfo &info);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    // The page, decoded, its length the page size; empty and `error` set on failure. It stays valid
    // until the next call. (PageSource.cpp)
    std::span<const uint8_t> page(uint32_t number, Error *error);
    // (TableDefinition.cpp)
    bool readDefinition(uint32_t firstPage, TableDef &table, Error *error);
    // Reads the rows of the columns `out` names (out.columns, matched by name to the definition).
    // (RowLoop.cpp)
    bool readRows(const TableDef &table, TableData &out, Error *error);
    // As readRows, with the choices of RowFilter and RowChunks. (RowLoop.cpp)
    bool readRows(const TableDef &table, TableData &out, const RowFilter &filter, const RowChunks &chunks,
                  Error *error);

    // As readRows, noting where each row read lies (for readRowsAt). (RowLoop.cpp)
    bool readRowsLocated(const TableDef &table, TableData &out, std::vector<uint32_t> &locations,
                         Error *error);
    // The rows at `locations`, noted by readRowsLocated in this file, in that order. (RowLoop.cpp)
    bool readRowsAt(const TableDef &table, TableData &out, const std::vector<uint32_t> &locations,
                    Error *error);

    // Finds the bytes of the row a page-and-row pointer (page << 8 | row) names. (RowCracker.cpp)
    bool resolveRow(uint32_t pointer, uint32_t referringPage, RowLocation &row, Error *error);
    // The pages the table's usage map marks, in file order. (UsageMaps.cpp)
    bool collectDataPages(const TableDef &table, std::vector<uint32_t> &pages, Error *error);
    // A memo or OLE value; `data` may point into `scratch` or into the page cache. The rows it is read
    // from are claimed in `claims`. (LongValues.cpp)
    bool readLongValue(const Field &field, uint32_t pageNumber, RowClaims &claims, const uint8_t *&data,
                       size_t &size, std::string &scratch, Error *error);

private:
    bool readLongValueRow(uint32_t pointer, uint32_t referringPage, RowClaims &claims, RowLocation &row,
                          Error *error);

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

    class ReadAhead;

    const FileInfo &info_;
    Slot slots_[cacheSlots];
    uint64_t uses_ = 0;
    // Encoded pages: once blocks are read one after another, the next is read and decoded on a second
    // thread while this one's rows are turned into values.
    std::unique_ptr<ReadAhead> readAhead_;
    uint32_t lastLoaded_ = UINT32_MAX; // the block last read into a slot
};

// ---------------------------------------------------------------------------------------------
// The database (Database.cpp; the header in Header.cpp)

class JetDatabase final : public Database
{
public:
    static std::unique_ptr<Database> create(std::unique_ptr<PageStore> store, uint64_t fileSize,
                                            const FileIdentity &identity, const uint8_t *firstBytes,
                                            size_t firstSize, std::string_view password, Error *error);

    Format format() const override { return info_.format; }
    FileIdentity identity() const override { return identity_; }
    std::vector<std::string> tableNames() const override;
    std::optional<TableData> readTable(std::string_view name, Error *error) const override;
    std::optional<std::vector<ColumnInfo>> tableColumns(std::string_view name, Error *error) const override;
    bool readTableInChunks(std::string_view name, size_t chunkRows,
                           const std::function<bool(const TableData &)> &sink, Error *error) const override;
    std::optional<TableData> readMatchingRows(std::string_view name, std::string_view column,
                                              const std::function<bool(std::string_view, bool)> &keep,
                                              Error *error) const override;
    std::optional<TableData> readColumns(std::string_view name, const std::vector<std::string> &columns,
                                         std::vector<uint32_t> *locations, Error *error) const override;
    std::optional<TableData> readRowsAt(std::string_view name, const std::vector<uint32_t> &locations,
                                        Error *error) const override;

private:
    JetDatabase() = default;

    bool readHeader(const uint8_t *firstBytes, size_t firstSize, std::string_view password, Error *error);
    bool checkPassword(std::string_view password, Error *error) const;
    bool readCatalog(Error *error);
    // The table by name with its columns but no rows, and its definition; nullopt and `error` set when
    // there is none or the definition cannot be read.
    std::optional<TableData> emptyTable(std::string_view name, TableDef &def, Reader &reader,
                                        Error *error) const;
    // Gives the definition's calculated columns the result types the table's properties name.
    bool readResultTypes(const CatalogEntry &entry, TableDef &def, Reader &reader, Error *error) const;

    FileInfo info_;
    FileIdentity identity_;
    std::vector<CatalogEntry> catalog_;
};

} // namespace adb::detail
