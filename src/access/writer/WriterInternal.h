// Internal to the writer; not part of the library's API (that is AccessWriter.h).
//
// Where each part lives:
//   TextForm.cpp          text as Jet4 stores it (UCS-2LE or compressed) and names in definitions
//   CalculatedValues.cpp  calculated values, the date parser, the table's property blob
//   Pages.cpp             data pages being filled, inline usage maps, page encoding
//   TableDefinition.cpp   a table's definition bytes and their pages
//   TableWriter.cpp       a table: its columns' plan, then its rows
//   FileBuilder.cpp       the whole file: names, long values, usage maps, catalog, header
//   AccessWriter.cpp      the public functions
#pragma once

#include "access/core/Format.h"
#include "access/core/Limits.h"
#include "access/text/AsciiCase.h"
#include "access/text/LittleEndian.h"
#include "access/writer/AccessWriter.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace adb::writer {

using text::append16;
using text::append32;
using text::put16;
using text::put24;
using text::put32;

constexpr size_t PageSize = 4096;
constexpr size_t DataPageHeader = 14;                        // type, free space, owner, 0, row count
constexpr size_t MaxRowSize = PageSize - DataPageHeader - 2; // a row alone on a page, with its offset
constexpr size_t MaxRowsPerPage = 255;                       // rows are addressed as (page << 8 | row)
constexpr size_t TextColumnChars = 255;                      // UTF-16 units a text column holds
constexpr size_t MaxMemoBytes = maxLongValueBytes;           // the length field has 24 bits
constexpr size_t MaxColumns = 255;
constexpr size_t MaxNameChars = 64;
constexpr size_t MaxPasswordChars = 20;
constexpr uint32_t MaxPages = uint32_t(maxFileBytes / PageSize); // 2 GB, the format's file limit
constexpr uint32_t Type0MapPages = 64 * 8;                       // bitmap of an inline usage map
constexpr uint32_t Type1MapPages = (PageSize - 4) * 8;           // pages one bitmap page covers

// Access declares every calculated column of a fixed-size type this long.
constexpr uint16_t CalculatedFixedLength = 39;
constexpr size_t MaxExpressionChars = 32000; // a property value's length has 16 bits
constexpr uint16_t SortGeneral = 0x0409;
constexpr uint32_t ColumnStamp = 0x0659; // constant in every Jet4 definition and column descriptor

// ---- Text (TextForm.cpp) ---------------------------------------------------------------------------

enum class TextStatus { Ok, Unstorable };

// Appends `units` as Jet4 stores text: UCS-2LE, or the compressed form (FF FE, then one byte per
// character, a 00 byte switching to two-byte characters and back) when that is shorter. Unstorable: the
// value starts with U+FEFF and holds a character whose low byte is 0.
TextStatus appendJetText(const std::u16string &units, std::vector<uint8_t> &out);
// Names as Jet stores them in definitions: plain UCS-2LE after a u16 byte length.
void appendName(const std::u16string &name, std::vector<uint8_t> &out);

// ---- Calculated values (CalculatedValues.cpp) ----------------------------------------------------------

// The result types calculated columns are written with.
bool calculable(ColumnType type);
// Appends a calculated column's stored value: zeros, the value's length, the value as its result type
// stores it, and the trailing zeros. Returns what is wrong with `text`, or nullptr.
const char *appendCalculatedValue(ColumnType result, std::string_view text, std::vector<uint8_t> &out);
// A table's properties as its catalog row's LvProp holds them: the property names once, then per
// calculated column its result type (a byte) and expression (a memo).
std::vector<uint8_t> calculatedProperties(const std::vector<std::pair<std::u16string, ColumnType>> &columns,
                                          const std::vector<std::u16string> &expressions);

// ---- Pages (Pages.cpp) -----------------------------------------------------------------------------

// The pages of the file being written, in blocks: a large table has tens of thousands of pages, and a heap
// full of the caller's small strings makes one allocation per page slow.
class FilePages
{
public:
    uint32_t add()
    {
        if (count_ % PagesPerBlock == 0)
            blocks_.push_back(std::make_unique<uint8_t[]>(PagesPerBlock * PageSize)); // zeroed
        return count_++;
    }
    uint8_t *page(uint32_t n)
    {
        return blocks_[n / PagesPerBlock].get() + size_t(n % PagesPerBlock) * PageSize;
    }
    uint32_t count() const { return count_; }

private:
    static constexpr uint32_t PagesPerBlock = 256;
    std::vector<std::unique_ptr<uint8_t[]>> blocks_;
    uint32_t count_ = 0;
};

// A data page being filled: rows from the end downwards, their offsets after the header.
class RowPage
{
public:
    RowPage(FilePages &store, const uint8_t owner[4]);
    uint32_t number() const { return number_; }
    uint16_t rows() const { return rows_; }
    size_t freeSpace() const
    {
        const size_t used = DataPageHeader + 2 * (size_t(rows_) + 1);
        return rows_ >= MaxRowsPerPage || top_ < used ? 0 : top_ - used;
    }
    bool fits(size_t length) const { return length <= freeSpace(); }
    // Returns the row's number on the page; the caller checked `fits`.
    uint16_t add(const uint8_t *row, size_t length);

private:
    FilePages &store_;
    uint32_t number_;
    uint16_t rows_ = 0;
    size_t top_ = PageSize;
};

// An inline usage map (type 0): a bitmap of the pages from `firstPage` on.
std::vector<uint8_t> usageMapType0(uint32_t firstPage, const std::vector<uint32_t> &pages);
// Jet RC4 page encoding, in place: the key is the page key XOR the page number.
void encodePage(uint8_t *page, uint32_t number, uint32_t pageKey);

// ---- Definitions (TableDefinition.cpp) ---------------------------------------------------------------

// A column as a table definition's column descriptor stores it.
struct ColumnDescriptor
{
    std::u16string name;
    ColumnType type;
    uint8_t flags;
    uint16_t varIndex; // among variable columns
    uint16_t fixedOffset;
    uint16_t length; // bytes (text: 2 x characters; memo and OLE: 0)
    bool calculated = false;
};

// The definition's bytes as one run; pages split it later (continuation pages repeat an 8-byte header).
std::vector<uint8_t> tableDefinition(uint8_t tableType, uint32_t rowCount,
                                     const std::vector<ColumnDescriptor> &columns);
// The pages a definition of `bytes` bytes takes, and putting it on them.
uint32_t definitionPageCount(size_t bytes);
void placeDefinition(FilePages &store, std::vector<uint8_t> def, uint32_t firstPage, uint32_t pageCount);

// ---- Messages (FileBuilder.cpp) ----------------------------------------------------------------------

Error makeError(ErrorKind kind, std::string message);
// A name for a message: in quotes, with control characters shown as \xNN so the message stays one line.
std::string quotedName(std::string_view name);
// Where a value is, for a message: table "data" row 3 column "Type".
std::string cell(const WriteTable &table, size_t row, size_t column);

} // namespace adb::writer
