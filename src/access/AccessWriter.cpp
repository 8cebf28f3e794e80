// Jet4 writer. The file it makes holds what mdbtools, mdb-reader and our reader need and nothing more:
//
//   page 0               header (masked; password; page key)
//   page 1               usage maps of MSysObjects
//   page 2               MSysObjects definition
//   per user table       definition page(s), a page with its two usage maps, then its data pages with
//                        long-value (LVAL) pages in between, then usage bitmap pages when the table needs
//                        the page-list form of the usage map
//   last                 MSysObjects data pages (the catalog is written once every table's page is known)
//
// No indexes, and properties only for calculated columns (their result type and expression, which
// readers need): Access itself may want more than this (untested there).
#include "AccessWriter.h"
#include "Limits.h"
#include "Rc4.h"
#include "Utf8.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <random>
#include <system_error>

namespace adb {
namespace {

constexpr size_t PageSize = 4096;
constexpr size_t DataPageHeader = 14;                        // type, free space, owner, 0, row count
constexpr size_t MaxRowSize = PageSize - DataPageHeader - 2; // a row alone on a page, with its offset
constexpr size_t MaxRowsPerPage = 255;                       // rows are addressed as (page << 8 | row)
constexpr size_t TextColumnChars = 255;                      // UTF-16 units a text column holds
constexpr size_t MemoHeader = 12;
constexpr size_t MaxMemoBytes = maxLongValueBytes; // the length field has 24 bits
constexpr size_t MaxColumns = 255;
constexpr size_t MaxNameChars = 64;
constexpr size_t MaxPasswordChars = 20;
constexpr uint32_t MaxPages = uint32_t(maxFileBytes / PageSize); // 2 GB, the format's file limit
constexpr uint32_t Type0MapPages = 64 * 8;                       // bitmap of an inline usage map
constexpr uint32_t Type1MapPages = (PageSize - 4) * 8;           // pages one bitmap page covers

constexpr uint8_t PageData = 0x01;
constexpr uint8_t PageTableDefinition = 0x02;
constexpr uint8_t PageUsageBitmap = 0x05;

constexpr uint8_t TypeInt16 = 0x03;
constexpr uint8_t TypeInt32 = 0x04;
constexpr uint8_t TypeText = 0x0A;
constexpr uint8_t TypeOle = 0x0B;
constexpr uint8_t TypeMemo = 0x0C;

constexpr uint8_t ExtCompressedText = 0x01;
constexpr uint8_t ExtCalculated = 0xC0;
// A calculated value: 16 bytes, a u32 length, the value, 3 bytes; Access declares every calculated column
// of a fixed-size type this long.
constexpr size_t CalculatedLengthAt = 16;
constexpr size_t CalculatedHeader = 20;
constexpr size_t CalculatedTrailer = 3;
constexpr uint16_t CalculatedFixedLength = 39;
constexpr size_t MaxExpressionChars = 32000; // a property value's length has 16 bits

constexpr uint16_t SortGeneral = 0x0409;
constexpr uint32_t ColumnStamp = 0x0659; // constant in every Jet4 definition and column descriptor

inline void put16(uint8_t *p, size_t at, uint32_t v)
{
    p[at] = uint8_t(v);
    p[at + 1] = uint8_t(v >> 8);
}
inline void put24(uint8_t *p, size_t at, uint32_t v)
{
    put16(p, at, v);
    p[at + 2] = uint8_t(v >> 16);
}
inline void put32(uint8_t *p, size_t at, uint32_t v)
{
    put16(p, at, v);
    put16(p, at + 2, v >> 16);
}
inline void append16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void append32(std::vector<uint8_t> &out, uint32_t v)
{
    append16(out, v);
    append16(out, v >> 16);
}

void encodePage(uint8_t *page, uint32_t number, uint32_t pageKey)
{
    uint8_t key[4];
    put32(key, 0, pageKey ^ number);
    rc4Apply(key, 4, page, PageSize);
}

Error makeError(ErrorKind kind, std::string message)
{
    Error e;
    e.kind = kind;
    e.message = std::move(message);
    return e;
}

// ---- Text ------------------------------------------------------------------------------------------

// Strict UTF-8 to UTF-16. Returns false on malformed input (overlong forms, surrogates, beyond U+10FFFF).
bool utf8ToUtf16(std::string_view s, std::u16string &out)
{
    out.resize(s.size()); // never more units than bytes
    char16_t *o = out.data();
    size_t pos = 0;
    while (pos < s.size()) {
        char32_t c = utf8::decode(s, pos);
        if (c == utf8::kInvalid)
            return false;
        if (c >= 0x10000) {
            c -= 0x10000;
            *o++ = char16_t(0xD800 + (c >> 10));
            *o++ = char16_t(0xDC00 + (c & 0x3FF));
        } else {
            *o++ = char16_t(c);
        }
    }
    out.resize(size_t(o - out.data()));
    return true;
}

// UTF-16 units of valid UTF-8 (4-byte sequences are two units); only called after validation.
size_t utf16Length(std::string_view s)
{
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xC0) != 0x80)
            n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

bool validUtf8(std::string_view s)
{
    for (unsigned char c : s) {
        if (c >= 0x80) {
            std::u16string scratch;
            return utf8ToUtf16(s, scratch);
        }
    }
    return true;
}

enum class TextStatus { Ok, Unstorable };

inline bool compressible(char16_t u)
{
    return u >= 0x01 && u <= 0xFF;
}

// Appends `units` as Jet4 stores text: UCS-2LE, or the compressed form (FF FE, then one byte per
// character, a 00 byte switching to two-byte characters and back) when that is shorter. Readers take any
// value starting FF FE as compressed, so a value starting with U+FEFF is always written compressed;
// compressed text cannot hold a unit whose low byte is 0 (it would read as a switch), so a value that
// needs both cannot be stored.
TextStatus appendJetText(const std::u16string &units, std::vector<uint8_t> &out)
{
    const size_t n = units.size();
    if (n == 0)
        return TextStatus::Ok;
    bool lowByteZero = false;
    for (char16_t u : units) {
        if (u > 0xFF && (u & 0xFF) == 0) {
            lowByteZero = true;
            break;
        }
    }
    const bool leadingMarker = units[0] == 0xFEFF;
    if (lowByteZero && leadingMarker)
        return TextStatus::Unstorable;

    const size_t start = out.size();
    if (!lowByteZero) {
        out.resize(start + 3 + 2 * n); // the most the compressed form takes
        uint8_t *o = out.data() + start;
        *o++ = 0xFF;
        *o++ = 0xFE;
        bool compressedMode = true;
        size_t i = 0;
        while (i < n) {
            size_t j = i;
            const bool runCompressible = compressible(units[i]);
            while (j < n && compressible(units[j]) == runCompressible)
                ++j;
            const size_t run = j - i;
            if (runCompressible && !compressedMode) {
                // Switching costs a byte now and one more if two-byte characters follow.
                const size_t switchCost = 1 + run + (j < n ? 1 : 0);
                if (switchCost < 2 * run) {
                    *o++ = 0x00;
                    compressedMode = true;
                }
            } else if (!runCompressible && compressedMode) {
                *o++ = 0x00;
                compressedMode = false;
            }
            if (compressedMode) {
                for (size_t k = i; k < j; ++k)
                    *o++ = uint8_t(units[k]);
            } else {
                for (size_t k = i; k < j; ++k) {
                    *o++ = uint8_t(units[k]);
                    *o++ = uint8_t(units[k] >> 8);
                }
            }
            i = j;
        }
        const size_t length = size_t(o - (out.data() + start));
        if (leadingMarker || length < 2 * n) {
            out.resize(start + length);
            return TextStatus::Ok;
        }
    }
    out.resize(start + 2 * n);
    uint8_t *p = out.data() + start;
    for (size_t k = 0; k < n; ++k) {
        p[2 * k] = uint8_t(units[k]);
        p[2 * k + 1] = uint8_t(units[k] >> 8);
    }
    return TextStatus::Ok;
}

// Names as Jet stores them in definitions: plain UCS-2LE.
void appendName(const std::u16string &name, std::vector<uint8_t> &out)
{
    append16(out, uint32_t(name.size() * 2));
    for (char16_t u : name)
        append16(out, u);
}

// ---- Calculated values -------------------------------------------------------------------------------

bool calculable(ColumnType type)
{
    return type == ColumnType::Text || type == ColumnType::Int32 || type == ColumnType::Double ||
           type == ColumnType::DateTime || type == ColumnType::Bool;
}

// Days from 1970-01-01 to a proleptic Gregorian date, counted in 400-year eras from 0000-03-01 so that
// a leap day ends its year.
int64_t daysFromEpoch(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = year / 400; // years here are at least 1899
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" as days since 1899-12-30, the format's date.
bool parseDate(std::string_view text, double &days)
{
    auto number = [&](size_t at, size_t digits, int64_t &value) {
        if (at + digits > text.size())
            return false;
        value = 0;
        for (size_t k = at; k < at + digits; ++k) {
            if (text[k] < '0' || text[k] > '9')
                return false;
            value = value * 10 + (text[k] - '0');
        }
        return true;
    };
    int64_t year, month, day, hour = 0, minute = 0, second = 0;
    if (!(text.size() == 10 || text.size() == 19) || !number(0, 4, year) || text[4] != '-' ||
        !number(5, 2, month) || text[7] != '-' || !number(8, 2, day))
        return false;
    if (text.size() == 19 && (text[10] != ' ' || !number(11, 2, hour) || text[13] != ':' ||
                              !number(14, 2, minute) || text[16] != ':' || !number(17, 2, second)))
        return false;
    static const int monthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    if (year < 1900 || month < 1 || month > 12 || day < 1 || day > monthDays[month - 1] ||
        (month == 2 && day == 29 && !leap) || hour > 23 || minute > 59 || second > 59)
        return false;
    days = double(daysFromEpoch(year, month, day) + 25569) +
           double(hour * 3600 + minute * 60 + second) / 86400.0;
    return true;
}

// Appends a calculated column's stored value: zeros, the value's length, the value as its result type
// stores it, and the trailing zeros. Returns what is wrong with `text`, or nullptr.
const char *appendCalculatedValue(ColumnType result, std::string_view text, std::vector<uint8_t> &out)
{
    const size_t start = out.size();
    out.resize(start + CalculatedHeader, 0);
    uint8_t value[8] = {};
    size_t size = 0;
    const char *end = text.data() + text.size();
    switch (result) {
    case ColumnType::Text: {
        std::u16string units;
        if (!utf8ToUtf16(text, units) || units.size() > TextColumnChars)
            return "is longer than a calculated text holds (255 characters)";
        if (appendJetText(units, out) == TextStatus::Unstorable)
            return "starts with U+FEFF and holds a character the format cannot store after it";
        break;
    }
    case ColumnType::Int32: {
        int32_t number = 0;
        auto parsed = std::from_chars(text.data(), end, number);
        if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end)
            return "is not a whole number from -2147483648 to 2147483647";
        put32(value, 0, uint32_t(number));
        size = 4;
        break;
    }
    case ColumnType::Double:
    case ColumnType::DateTime: {
        double number = 0;
        if (result == ColumnType::DateTime) {
            if (!parseDate(text, number))
                return "is not a date from 1900 to 9999 as YYYY-MM-DD or YYYY-MM-DD HH:MM:SS";
        } else {
            auto parsed = std::from_chars(text.data(), end, number);
            if (text.empty() || parsed.ec != std::errc() || parsed.ptr != end || !std::isfinite(number))
                return "is not a number";
        }
        uint64_t bits;
        std::memcpy(&bits, &number, 8);
        put32(value, 0, uint32_t(bits));
        put32(value, 4, uint32_t(bits >> 32));
        size = 8;
        break;
    }
    case ColumnType::Bool:
        if (text != "1" && text != "0")
            return "is not 1 or 0";
        value[0] = text == "1" ? 0xFF : 0x00;
        size = 1;
        break;
    default:
        return "has a result type calculated columns are not written with";
    }
    out.insert(out.end(), value, value + size);
    put32(out.data(), start + CalculatedLengthAt, uint32_t(out.size() - start - CalculatedHeader));
    out.resize(out.size() + CalculatedTrailer, 0);
    return nullptr;
}

// A table's properties as its catalog row's LvProp holds them: the property names once, then per
// calculated column its result type (a byte) and expression (a memo).
std::vector<uint8_t> calculatedProperties(const std::vector<std::pair<std::u16string, ColumnType>> &columns,
                                          const std::vector<std::u16string> &expressions)
{
    std::vector<uint8_t> blob = {'M', 'R', '2', 0};
    auto beginChunk = [&](uint16_t type) {
        const size_t at = blob.size();
        blob.resize(at + 4);
        append16(blob, type);
        return at;
    };
    auto endChunk = [&](size_t at) { put32(blob.data(), at, uint32_t(blob.size() - at)); };
    auto value = [&](uint8_t dataType, uint16_t nameIndex, const std::vector<uint8_t> &data) {
        append16(blob, uint32_t(8 + data.size()));
        blob.push_back(0); // not a DDL property
        blob.push_back(dataType);
        append16(blob, nameIndex);
        append16(blob, uint32_t(data.size()));
        blob.insert(blob.end(), data.begin(), data.end());
    };
    size_t chunk = beginChunk(0x80);
    appendName(u"ResultType", blob);
    appendName(u"Expression", blob);
    endChunk(chunk);
    for (size_t k = 0; k < columns.size(); ++k) {
        chunk = beginChunk(0x01);
        append32(blob, uint32_t(4 + 2 + 2 * columns[k].first.size()));
        appendName(columns[k].first, blob);
        value(0x02, 0, {uint8_t(columns[k].second)});
        std::vector<uint8_t> expression;
        for (char16_t u : expressions[k]) {
            expression.push_back(uint8_t(u));
            expression.push_back(uint8_t(u >> 8));
        }
        value(TypeMemo, 1, expression);
        endChunk(chunk);
    }
    return blob;
}

// ---- Pages -----------------------------------------------------------------------------------------

// Pages in blocks: a large table has tens of thousands of pages, and a heap full of the caller's small
// strings makes one allocation per page slow.
class PageStore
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
    RowPage(PageStore &store, const uint8_t owner[4]) : store_(store)
    {
        number_ = store.add();
        uint8_t *p = store.page(number_);
        p[0] = PageData;
        p[1] = 0x01;
        std::memcpy(p + 4, owner, 4);
    }
    uint32_t number() const { return number_; }
    uint16_t rows() const { return rows_; }
    size_t freeSpace() const
    {
        const size_t used = DataPageHeader + 2 * (size_t(rows_) + 1);
        return rows_ >= MaxRowsPerPage || top_ < used ? 0 : top_ - used;
    }
    bool fits(size_t length) const { return length <= freeSpace(); }
    // Returns the row's number on the page; the caller checked `fits`.
    uint16_t add(const uint8_t *row, size_t length)
    {
        uint8_t *p = store_.page(number_);
        top_ -= length;
        std::memcpy(p + top_, row, length);
        put16(p, DataPageHeader + 2 * size_t(rows_), uint32_t(top_));
        ++rows_;
        put16(p, 12, rows_);
        put16(p, 2, uint32_t(top_ - DataPageHeader - 2 * size_t(rows_)));
        return uint16_t(rows_ - 1);
    }

private:
    PageStore &store_;
    uint32_t number_;
    uint16_t rows_ = 0;
    size_t top_ = PageSize;
};

std::vector<uint8_t> usageMapType0(uint32_t firstPage, const std::vector<uint32_t> &pages)
{
    std::vector<uint8_t> map(1 + 4 + Type0MapPages / 8, 0);
    put32(map.data(), 1, firstPage);
    for (uint32_t page : pages) {
        const uint32_t bit = page - firstPage;
        map[5 + bit / 8] |= uint8_t(1u << (bit % 8));
    }
    return map;
}

// ---- Definitions -------------------------------------------------------------------------------------

struct ColumnDef
{
    std::u16string name;
    uint8_t type;
    uint8_t flags;
    uint16_t varIndex; // among variable columns
    uint16_t fixedOffset;
    uint16_t length; // bytes (text: 2 x characters; memo and OLE: 0)
    bool calculated = false;
};

// The definition's bytes as one run; pages split it later (continuation pages repeat an 8-byte header).
std::vector<uint8_t> tableDefinition(uint8_t tableType, uint32_t rowCount,
                                     const std::vector<ColumnDef> &columns)
{
    std::vector<uint8_t> d(63, 0);
    d[0] = PageTableDefinition;
    d[1] = 0x01;
    put32(d.data(), 12, ColumnStamp);
    put32(d.data(), 16, rowCount);
    put32(d.data(), 24, 1); // next autonumber
    d[40] = tableType;
    uint16_t variable = 0;
    for (const ColumnDef &c : columns)
        variable += (c.flags & 0x01) ? 0 : 1;
    put16(d.data(), 41, uint32_t(columns.size()));
    put16(d.data(), 43, variable);
    put16(d.data(), 45, uint32_t(columns.size()));
    // indexes (47, 51): none; usage maps (55, 59) are set once their rows are placed
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnDef &c = columns[i];
        uint8_t e[25] = {};
        e[0] = c.type;
        put32(e, 1, ColumnStamp);
        put16(e, 5, uint32_t(i));
        put16(e, 7, c.varIndex);
        put16(e, 9, uint32_t(i));
        if (c.type == TypeText || c.type == TypeMemo) {
            put16(e, 11, SortGeneral);
            e[16] = ExtCompressedText;
        }
        if (c.calculated)
            e[16] = ExtCalculated;
        e[15] = c.flags;
        put16(e, 21, c.fixedOffset);
        put16(e, 23, c.length);
        d.insert(d.end(), e, e + 25);
    }
    for (const ColumnDef &c : columns)
        appendName(c.name, d);
    d.push_back(0xFF);
    d.push_back(0xFF);
    put32(d.data(), 8, uint32_t(d.size() - 8));
    return d;
}

// Readers take the definition as one stream: the whole first page, then each continuation page from byte 8.
// mdbtools moves to the next page as soon as a field ends on a page's last byte; a definition ending there
// would send it to page 0, so one byte after the end marker keeps it on the page.
bool endsOnPageEnd(size_t bytes)
{
    return bytes == PageSize || (bytes > PageSize && (bytes - PageSize) % (PageSize - 8) == 0);
}

uint32_t definitionPageCount(size_t bytes)
{
    constexpr size_t next = PageSize - 8;
    bytes += endsOnPageEnd(bytes) ? 1 : 0;
    return bytes <= PageSize ? 1 : 1 + uint32_t((bytes - PageSize + next - 1) / next);
}

void placeDefinition(PageStore &store, std::vector<uint8_t> def, uint32_t firstPage, uint32_t pageCount)
{
    if (endsOnPageEnd(def.size()))
        def.push_back(0);
    size_t at = 0;
    for (uint32_t k = 0; k < pageCount; ++k) {
        uint8_t *p = store.page(firstPage + k);
        size_t used;
        if (k == 0) {
            used = std::min(def.size(), PageSize);
            std::memcpy(p, def.data(), used);
            at = used;
        } else {
            p[0] = PageTableDefinition;
            p[1] = 0x01;
            const size_t piece = std::min(def.size() - at, PageSize - 8);
            std::memcpy(p + 8, def.data() + at, piece);
            at += piece;
            used = 8 + piece;
        }
        put16(p, 2, uint32_t(PageSize - used));
        put32(p, 4, k + 1 < pageCount ? firstPage + k + 1 : 0);
    }
}

// ---- Tables ------------------------------------------------------------------------------------------

struct PlacedTable
{
    std::string name; // UTF-8, as given
    std::u16string name16;
    uint32_t definitionPage = 0;
    uint32_t mapPage = 0;
    std::vector<uint32_t> dataPages;
    std::vector<uint8_t> properties; // its catalog row's LvProp; empty: none
};

class FileBuilder
{
public:
    explicit FileBuilder(Error *error) : error_(error) {}

    bool build(const std::vector<WriteTable> &tables, const WriteOptions &options);
    PageStore &pages() { return store_; }
    uint32_t pageKey() const { return pageKey_; }

private:
    bool fail(std::string message)
    {
        if (error_)
            *error_ = makeError(ErrorKind::InvalidInput, std::move(message));
        return false;
    }
    bool checkName(const std::string &what, const std::string &name, std::u16string &name16);
    bool checkSize();
    bool writeTable(const WriteTable &table, PlacedTable &placed);
    bool writeLongValue(const uint8_t *data, size_t length, uint8_t header[MemoHeader]);
    void writeUsageMaps(const PlacedTable &table, uint32_t mapPage);
    void writeCatalog(const std::vector<PlacedTable> &tables);
    void writeHeader(const std::u16string &password);

    Error *error_;
    bool ace_ = false; // calculated columns need ACE
    PageStore store_;
    std::unique_ptr<RowPage> longValues_;
    uint32_t pageKey_ = 0;
};

// A name for a message: in quotes, with control characters shown as \xNN so the message stays one line.
std::string quotedName(std::string_view name)
{
    std::string text = "\"";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            text += char(c);
        }
    }
    return text + "\"";
}

// Where a value is, for a message: table "data" row 3 column "Type".
std::string cell(const WriteTable &table, size_t row, size_t column)
{
    return "table " + quotedName(table.name) + " row " + std::to_string(row + 1) + " column " +
           quotedName(table.columns[column]);
}

bool FileBuilder::checkName(const std::string &what, const std::string &name, std::u16string &name16)
{
    if (!utf8ToUtf16(name, name16))
        return fail(what + " is not valid UTF-8");
    if (name16.empty())
        return fail(what + " is empty");
    if (name16.size() > MaxNameChars)
        return fail(what + " " + quotedName(name) + " is longer than " + std::to_string(MaxNameChars) +
                    " characters");
    for (char16_t u : name16) {
        if (u < 0x20 || u == 0x7F || u == 0xFEFF)
            return fail(what + " " + quotedName(name) + " contains a control character");
    }
    return true;
}

bool FileBuilder::checkSize()
{
    if (store_.count() > MaxPages)
        return fail("the file would be larger than 2 GB, the format's limit");
    return true;
}

bool sameNameIgnoringAsciiCase(const std::u16string &a, const std::u16string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char16_t x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Puts a memo's bytes on long-value pages and fills the row's 12-byte memo header. One row when it fits on a
// page, otherwise a chain of rows each starting with the (page << 8 | row) of the next.
bool FileBuilder::writeLongValue(const uint8_t *data, size_t length, uint8_t header[MemoHeader])
{
    static const uint8_t lval[4] = {'L', 'V', 'A', 'L'};
    std::memset(header, 0, MemoHeader);
    put24(header, 0, uint32_t(length));
    if (length <= MaxRowSize) {
        if (!longValues_ || !longValues_->fits(length))
            longValues_ = std::make_unique<RowPage>(store_, lval);
        const uint16_t row = longValues_->add(data, length);
        header[3] = 0x40;
        put32(header, 4, (longValues_->number() << 8) | row);
        return checkSize();
    }
    constexpr size_t chunk = MaxRowSize - 4;
    const size_t pieces = (length + chunk - 1) / chunk;
    std::vector<uint8_t> row(MaxRowSize);
    uint32_t pageOfPiece = store_.count(); // pieces go on consecutive fresh pages, one each
    header[3] = 0x00;
    put32(header, 4, pageOfPiece << 8);
    for (size_t k = 0; k < pieces; ++k) {
        const size_t at = k * chunk;
        const size_t n = std::min(chunk, length - at);
        put32(row.data(), 0, k + 1 < pieces ? (pageOfPiece + 1) << 8 : 0);
        std::memcpy(row.data() + 4, data + at, n);
        longValues_ = std::make_unique<RowPage>(store_, lval);
        longValues_->add(row.data(), 4 + n);
        ++pageOfPiece;
        if (!checkSize())
            return false;
    }
    return true;
}

bool FileBuilder::writeTable(const WriteTable &table, PlacedTable &placed)
{
    const size_t columnCount = table.columns.size();
    if (columnCount == 0)
        return fail("table " + quotedName(table.name) + " has no columns");
    if (columnCount > MaxColumns)
        return fail("table " + quotedName(table.name) + " has more than " + std::to_string(MaxColumns) +
                    " columns");

    std::vector<std::u16string> names(columnCount);
    for (size_t c = 0; c < columnCount; ++c) {
        if (!checkName("a column name of table " + quotedName(table.name), table.columns[c], names[c]))
            return false;
        for (size_t d = 0; d < c; ++d) {
            if (sameNameIgnoringAsciiCase(names[c], names[d]))
                return fail("table " + quotedName(table.name) + " has the column " +
                            quotedName(table.columns[c]) + " twice");
        }
    }

    // Calculated columns: their result types (Text for the others, which are told apart by `isCalculated`).
    std::vector<ColumnType> result(columnCount, ColumnType::Text);
    std::vector<bool> isCalculated(columnCount, false);
    std::vector<std::pair<std::u16string, ColumnType>> calculatedColumns;
    std::vector<std::u16string> expressions;
    for (const CalculatedColumn &calc : table.calculated) {
        std::u16string name;
        utf8ToUtf16(calc.column, name);
        size_t c = 0;
        while (c < columnCount && !sameNameIgnoringAsciiCase(names[c], name))
            ++c;
        if (c == columnCount)
            return fail("table " + quotedName(table.name) + " has no column " + quotedName(calc.column) +
                        " to calculate");
        if (isCalculated[c])
            return fail("table " + quotedName(table.name) + " column " + quotedName(calc.column) +
                        " is calculated twice");
        if (!calculable(calc.result))
            return fail("table " + quotedName(table.name) + " column " + quotedName(calc.column) +
                        ": calculated columns are written as text, Int32, Double, DateTime or Bool");
        std::u16string expression;
        if (!utf8ToUtf16(calc.expression, expression))
            return fail("the expression of table " + quotedName(table.name) + " column " +
                        quotedName(calc.column) + " is not valid UTF-8");
        if (expression.size() > MaxExpressionChars)
            return fail("the expression of table " + quotedName(table.name) + " column " +
                        quotedName(calc.column) + " is longer than " + std::to_string(MaxExpressionChars) +
                        " characters");
        isCalculated[c] = true;
        result[c] = calc.result;
        calculatedColumns.emplace_back(names[c], calc.result);
        expressions.push_back(std::move(expression));
    }
    if (!calculatedColumns.empty())
        placed.properties = calculatedProperties(calculatedColumns, expressions);

    // Types first: text unless a value is longer than a text column holds, or the row cannot fit a page.
    const size_t overhead = 2 + 2 * (columnCount + 1) + 2 + (columnCount + 7) / 8;
    std::vector<uint8_t> calculatedBytes;
    std::vector<bool> memo(columnCount, false);
    std::vector<size_t> tightRows; // rows whose size must be worked out exactly
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto &row = table.rows[r];
        if (row.size() != columnCount)
            return fail("table " + quotedName(table.name) + " row " + std::to_string(r + 1) + " has " +
                        std::to_string(row.size()) + " values for " + std::to_string(columnCount) +
                        " columns");
        size_t bound = overhead;
        for (size_t c = 0; c < columnCount; ++c) {
            if (!row[c])
                continue;
            const std::string &v = *row[c];
            if (!validUtf8(v))
                return fail(cell(table, r, c) + " is not valid UTF-8");
            if (v.find('\0') != std::string::npos)
                return fail(cell(table, r, c) + " contains a NUL character");
            if (isCalculated[c]) {
                calculatedBytes.clear();
                if (const char *wrong = appendCalculatedValue(result[c], v, calculatedBytes))
                    return fail(cell(table, r, c) + " " + wrong);
                bound += calculatedBytes.size();
                continue;
            }
            const size_t units = utf16Length(v);
            if (units > TextColumnChars)
                memo[c] = true;
            bound += std::max<size_t>(2 * units + 3, MemoHeader); // compressed text costs at most 3 more
        }
        if (bound > MaxRowSize)
            tightRows.push_back(r);
    }
    if (!tightRows.empty()) {
        std::vector<std::vector<size_t>> sizes(tightRows.size(), std::vector<size_t>(columnCount, 0));
        std::u16string units;
        std::vector<uint8_t> bytes;
        for (size_t k = 0; k < tightRows.size(); ++k) {
            const auto &row = table.rows[tightRows[k]];
            for (size_t c = 0; c < columnCount; ++c) {
                if (!row[c])
                    continue;
                bytes.clear();
                if (isCalculated[c]) {
                    appendCalculatedValue(result[c], *row[c], bytes);
                } else {
                    utf8ToUtf16(*row[c], units);
                    appendJetText(units, bytes);
                }
                sizes[k][c] = bytes.size();
            }
        }
        // A memo column costs its 12-byte header in the row; promote the widest text until every row fits.
        for (size_t k = 0; k < tightRows.size(); ++k) {
            for (;;) {
                size_t total = overhead, widest = columnCount;
                for (size_t c = 0; c < columnCount; ++c) {
                    const bool isNull = !table.rows[tightRows[k]][c];
                    total += isNull ? 0 : memo[c] ? MemoHeader : sizes[k][c];
                    if (!memo[c] && !isCalculated[c] && !isNull &&
                        (widest == columnCount || sizes[k][c] > sizes[k][widest]))
                        widest = c;
                }
                if (total <= MaxRowSize || widest == columnCount)
                    break;
                memo[widest] = true;
            }
        }
    }

    std::vector<ColumnDef> defs(columnCount);
    for (size_t c = 0; c < columnCount; ++c) {
        defs[c] = ColumnDef{names[c], memo[c] ? TypeMemo : TypeText,
                            0x02,     uint16_t(c),
                            0,        uint16_t(memo[c] ? 0 : 2 * TextColumnChars)};
        if (isCalculated[c]) {
            // Variable-length whatever the result type, declared with room for the value's header.
            defs[c].type = uint8_t(result[c]);
            defs[c].calculated = true;
            defs[c].length = result[c] == ColumnType::Text
                                 ? uint16_t(2 * TextColumnChars + CalculatedHeader + CalculatedTrailer)
                                 : CalculatedFixedLength;
        }
    }
    const std::vector<uint8_t> def = tableDefinition(0x4E, uint32_t(table.rows.size()), defs);
    const uint32_t defPages = definitionPageCount(def.size());
    placed.definitionPage = store_.count();
    for (uint32_t k = 0; k < defPages; ++k)
        store_.add();
    placed.mapPage = store_.add();
    {
        std::vector<uint8_t> defCopy = def;
        put32(defCopy.data(), 55, placed.mapPage << 8);
        put32(defCopy.data(), 59, (placed.mapPage << 8) | 1);
        placeDefinition(store_, defCopy, placed.definitionPage, defPages);
    }

    uint8_t owner[4];
    put32(owner, 0, placed.definitionPage);
    std::unique_ptr<RowPage> page;
    longValues_.reset();                        // long values of different tables do not share pages
    std::vector<uint8_t> values;                // this row's encoded values, back to back
    std::vector<size_t> start(columnCount + 1); // value c is values[start[c], start[c + 1])
    std::vector<uint8_t> rowBytes;
    std::vector<bool> inlineMemo(columnCount);
    std::vector<std::array<uint8_t, MemoHeader>> memoHeaders(columnCount);
    std::u16string units;
    const size_t maskBytes = (columnCount + 7) / 8;

    for (size_t r = 0; r < table.rows.size(); ++r) {
        const auto &row = table.rows[r];
        values.clear();
        size_t size = overhead;
        for (size_t c = 0; c < columnCount; ++c) {
            start[c] = values.size();
            if (row[c] && isCalculated[c]) {
                appendCalculatedValue(result[c], *row[c], values);
                size += values.size() - start[c];
                inlineMemo[c] = false;
            } else if (row[c]) {
                utf8ToUtf16(*row[c], units);
                if (appendJetText(units, values) == TextStatus::Unstorable)
                    return fail(cell(table, r, c) +
                                " starts with U+FEFF and holds a character the format cannot store after it");
                const size_t n = values.size() - start[c];
                if (memo[c] && n > MaxMemoBytes)
                    return fail(cell(table, r, c) + " is longer than the format's 16 MB limit for one value");
                size += memo[c] ? MemoHeader + n : n;
                inlineMemo[c] = memo[c];
            }
        }
        start[columnCount] = values.size();
        // Memos stay in the row while it fits a page; the largest move to long-value pages first.
        while (size > MaxRowSize) {
            size_t largest = columnCount;
            for (size_t c = 0; c < columnCount; ++c) {
                if (row[c] && memo[c] && inlineMemo[c] &&
                    (largest == columnCount || start[c + 1] - start[c] > start[largest + 1] - start[largest]))
                    largest = c;
            }
            if (largest == columnCount)
                return fail("table " + quotedName(table.name) + " row " + std::to_string(r + 1) +
                            " is too large");
            inlineMemo[largest] = false;
            size -= start[largest + 1] - start[largest];
        }
        for (size_t c = 0; c < columnCount; ++c) {
            if (row[c] && memo[c] && !inlineMemo[c]) {
                if (!writeLongValue(values.data() + start[c], start[c + 1] - start[c], memoHeaders[c].data()))
                    return false;
            }
        }

        rowBytes.assign(size, 0);
        uint8_t *p = rowBytes.data();
        put16(p, 0, uint32_t(columnCount));
        size_t at = 2;
        const size_t offsets = size - maskBytes - 2; // variable count; offsets run downwards from here
        for (size_t c = 0; c < columnCount; ++c) {
            put16(p, offsets - 2 - 2 * c, uint32_t(at));
            if (!row[c])
                continue;
            p[size - maskBytes + c / 8] |= uint8_t(1u << (c % 8));
            const size_t n = start[c + 1] - start[c];
            if (memo[c]) {
                if (inlineMemo[c]) {
                    uint8_t h[MemoHeader] = {};
                    put24(h, 0, uint32_t(n));
                    h[3] = 0x80;
                    std::memcpy(p + at, h, MemoHeader);
                    if (n > 0) // a row of empty texts has no value bytes at all: data() may be null
                        std::memcpy(p + at + MemoHeader, values.data() + start[c], n);
                    at += MemoHeader + n;
                } else {
                    std::memcpy(p + at, memoHeaders[c].data(), MemoHeader);
                    at += MemoHeader;
                }
            } else {
                if (n > 0)
                    std::memcpy(p + at, values.data() + start[c], n);
                at += n;
            }
        }
        put16(p, offsets - 2 - 2 * columnCount, uint32_t(at)); // end of the variable data
        put16(p, offsets, uint32_t(columnCount));

        if (!page || !page->fits(size)) {
            page = std::make_unique<RowPage>(store_, owner);
            placed.dataPages.push_back(page->number());
            if (!checkSize())
                return false;
        }
        page->add(p, size);
    }
    return true;
}

// Rows 0 and 1 of `mapPage`: the pages holding the table's rows, and an empty free-space map. Few or close
// pages fit the inline bitmap; otherwise the map lists bitmap pages, each covering a fixed range.
void FileBuilder::writeUsageMaps(const PlacedTable &table, uint32_t mapPage)
{
    const std::vector<uint32_t> &pages = table.dataPages;
    std::vector<uint8_t> usage;
    const uint32_t first = pages.empty() ? 0 : pages.front();
    if (pages.empty() || pages.back() - first < Type0MapPages) {
        usage = usageMapType0(first, pages);
    } else {
        const uint32_t ranges = pages.back() / Type1MapPages + 1;
        usage.assign(1 + 4 * size_t(ranges), 0);
        usage[0] = 0x01;
        uint32_t bitmapPage = 0, bitmapRange = UINT32_MAX;
        for (uint32_t page : pages) {
            const uint32_t range = page / Type1MapPages;
            if (range != bitmapRange) {
                bitmapRange = range;
                bitmapPage = store_.add();
                uint8_t *b = store_.page(bitmapPage);
                b[0] = PageUsageBitmap;
                b[1] = 0x01;
                put32(usage.data(), 1 + 4 * size_t(range), bitmapPage);
            }
            const uint32_t bit = page % Type1MapPages;
            store_.page(bitmapPage)[4 + bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    static const uint8_t noOwner[4] = {};
    // The map page was reserved before the table's pages; fill it in place.
    uint8_t *p = store_.page(mapPage);
    p[0] = PageData;
    p[1] = 0x01;
    std::memcpy(p + 4, noOwner, 4);
    const std::vector<uint8_t> freeMap = usageMapType0(first, {});
    size_t top = PageSize;
    top -= usage.size();
    std::memcpy(p + top, usage.data(), usage.size());
    put16(p, DataPageHeader, uint32_t(top));
    top -= freeMap.size();
    std::memcpy(p + top, freeMap.data(), freeMap.size());
    put16(p, DataPageHeader + 2, uint32_t(top));
    put16(p, 12, 2);
    put16(p, 2, uint32_t(top - DataPageHeader - 4));
}

// MSysObjects: Id, ParentId, Name, Type, Flags, LvProp; one row for itself (a system table) and one per
// table.
void FileBuilder::writeCatalog(const std::vector<PlacedTable> &tables)
{
    const std::vector<ColumnDef> columns = {
        {u"Id", TypeInt32, 0x13, 0, 0, 4},     {u"ParentId", TypeInt32, 0x13, 0, 4, 4},
        {u"Name", TypeText, 0x12, 0, 0, 510},  {u"Type", TypeInt16, 0x13, 0, 8, 2},
        {u"Flags", TypeInt32, 0x13, 0, 10, 4}, {u"LvProp", TypeOle, 0x12, 1, 0, 0},
    };
    struct Entry
    {
        uint32_t id;
        uint32_t flags;
        std::u16string name;
        const std::vector<uint8_t> *properties;
    };
    static const std::vector<uint8_t> none;
    std::vector<Entry> entries = {{2, 0x80000002u, u"MSysObjects", &none}};
    for (const PlacedTable &t : tables)
        entries.push_back({t.definitionPage, 0, t.name16, &t.properties});

    const std::vector<uint8_t> def = tableDefinition(0x53, uint32_t(entries.size()), columns);
    std::vector<uint8_t> defCopy = def;
    put32(defCopy.data(), 55, 1u << 8);
    put32(defCopy.data(), 59, (1u << 8) | 1);
    placeDefinition(store_, defCopy, 2, 1); // fits one page: six short names

    static const uint8_t owner[4] = {2, 0, 0, 0};
    std::unique_ptr<RowPage> page;
    PlacedTable catalog;
    std::vector<uint8_t> row, name;
    for (const Entry &e : entries) {
        name.clear();
        appendJetText(e.name, name);
        row.assign(2 + 14, 0);
        put16(row.data(), 0, 6);
        put32(row.data(), 2, e.id);
        put32(row.data(), 6, 0);
        put16(row.data(), 10, 1); // a local table
        put32(row.data(), 12, e.flags);
        const size_t nameAt = row.size();
        row.insert(row.end(), name.begin(), name.end());
        const size_t propertiesAt = row.size();
        const std::vector<uint8_t> &properties = *e.properties;
        if (!properties.empty()) {
            // In the row while it leaves room for the rest of it, else on a long-value page.
            uint8_t header[MemoHeader] = {};
            if (properties.size() <= MaxRowSize - 64 - row.size()) {
                put24(header, 0, uint32_t(properties.size()));
                header[3] = 0x80;
                row.insert(row.end(), header, header + MemoHeader);
                row.insert(row.end(), properties.begin(), properties.end());
            } else {
                writeLongValue(properties.data(), properties.size(), header);
                row.insert(row.end(), header, header + MemoHeader);
            }
        }
        const size_t end = row.size();
        append16(row, uint32_t(end));          // end of variable data
        append16(row, uint32_t(propertiesAt)); // LvProp (NULL when empty)
        append16(row, uint32_t(nameAt));       // Name
        append16(row, 2);                      // variable columns
        row.push_back(properties.empty() ? 0x1F : 0x3F);
        if (!page || !page->fits(row.size())) {
            page = std::make_unique<RowPage>(store_, owner);
            catalog.dataPages.push_back(page->number());
        }
        page->add(row.data(), row.size());
    }
    writeUsageMaps(catalog, 1);
}

void FileBuilder::writeHeader(const std::u16string &password)
{
    uint8_t *p = store_.page(0);
    p[1] = 0x01;
    std::memcpy(p + 4, ace_ ? "Standard ACE DB" : "Standard Jet DB", 16);
    p[0x14] = ace_ ? 0x03 : 0x01; // ACE 14 (Access 2010, the first with calculated columns), or Jet4
    put16(p, 0x3C, 1252);
    put32(p, 0x3E, pageKey_);
    // Access stores the creation date and masks the password with its whole days.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double days =
        double(std::chrono::duration_cast<std::chrono::seconds>(now).count()) / 86400.0 + 25569.0;
    uint64_t dateBits;
    std::memcpy(&dateBits, &days, 8);
    for (int k = 0; k < 8; ++k)
        p[0x72 + k] = uint8_t(dateBits >> (8 * k));
    uint8_t mask[4];
    put32(mask, 0, uint32_t(int32_t(days)));
    for (size_t k = 0; k < 40; ++k) {
        uint8_t b = 0;
        if (k / 2 < password.size())
            b = uint8_t(password[k / 2] >> (8 * (k % 2)));
        p[0x42 + k] = b ^ mask[k % 4];
    }
    put16(p, 0x6E, SortGeneral);
    static const uint8_t headerKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
    rc4Apply(headerKey, 4, p + 0x18, 128);
}

bool FileBuilder::build(const std::vector<WriteTable> &tables, const WriteOptions &options)
{
    std::u16string password;
    if (!utf8ToUtf16(options.password, password))
        return fail("the password is not valid UTF-8");
    if (password.size() > MaxPasswordChars)
        return fail("the password is longer than " + std::to_string(MaxPasswordChars) + " characters");
    if (password.find(u'\0') != std::u16string::npos)
        return fail("the password contains a NUL character");

    ace_ =
        std::any_of(tables.begin(), tables.end(), [](const WriteTable &t) { return !t.calculated.empty(); });
    if (ace_ && options.encodePages)
        return fail("RC4-encoded pages are a Jet4 feature; a file with calculated columns is ACE");

    std::vector<PlacedTable> placed(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        if (!checkName("a table name", tables[t].name, placed[t].name16))
            return false;
        if (placed[t].name16.size() >= 4 && sameNameIgnoringAsciiCase(placed[t].name16.substr(0, 4), u"msys"))
            return fail("table name " + quotedName(tables[t].name) + " is reserved for system tables");
        for (size_t u = 0; u < t; ++u) {
            if (sameNameIgnoringAsciiCase(placed[t].name16, placed[u].name16))
                return fail("table " + quotedName(tables[t].name) + " is given twice");
        }
        placed[t].name = tables[t].name;
    }

    store_.add(); // 0: header
    store_.add(); // 1: catalog usage maps
    store_.add(); // 2: catalog definition
    for (size_t t = 0; t < tables.size(); ++t) {
        if (!writeTable(tables[t], placed[t]))
            return false;
        writeUsageMaps(placed[t], placed[t].mapPage);
        if (!checkSize())
            return false;
    }
    writeCatalog(placed);
    if (!checkSize())
        return false;

    if (options.encodePages) {
        std::random_device random;
        do {
            pageKey_ = random();
        } while (pageKey_ == 0);
    }
    writeHeader(password);
    return true;
}

} // namespace

std::optional<std::vector<uint8_t>> writeBytes(const std::vector<WriteTable> &tables,
                                               const WriteOptions &options, Error *error)
{
    FileBuilder builder(error);
    if (!builder.build(tables, options))
        return std::nullopt;
    PageStore &store = builder.pages();
    std::vector<uint8_t> bytes(size_t(store.count()) * PageSize);
    for (uint32_t n = 0; n < store.count(); ++n) {
        uint8_t *out = bytes.data() + size_t(n) * PageSize;
        std::memcpy(out, store.page(n), PageSize);
        if (n > 0 && builder.pageKey() != 0)
            encodePage(out, n, builder.pageKey());
    }
    return bytes;
}

bool writeFile(const std::filesystem::path &path, const std::vector<WriteTable> &tables,
               const WriteOptions &options, Error *error)
{
    FileBuilder builder(error);
    if (!builder.build(tables, options))
        return false;
    auto ioError = [&](const std::string &message) {
        if (error)
            *error = makeError(ErrorKind::Io, message);
        return false;
    };

    std::random_device random;
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%08x%08x.tmp", unsigned(random()), unsigned(random()));
    std::filesystem::path temp = path;
    temp += suffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out)
            return ioError("cannot create a file beside " + path.string());
        PageStore &store = builder.pages();
        std::vector<uint8_t> buffer(PageSize);
        for (uint32_t n = 0; n < store.count() && out; ++n) {
            std::memcpy(buffer.data(), store.page(n), PageSize);
            if (n > 0 && builder.pageKey() != 0)
                encodePage(buffer.data(), n, builder.pageKey());
            out.write(reinterpret_cast<const char *>(buffer.data()), PageSize);
        }
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return ioError("cannot write " + path.string());
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return ioError("cannot write " + path.string() + ": " + ec.message());
    }
    return true;
}

} // namespace adb
