// Rows: a data page's row table, row pointers and overflow rows, cracking a row into its fields, turning
// fields into values, and the loop that reads every row of a table into its columns.
#include "ReaderInternal.h"
#include "access/reader/MemoryHint.h"

#include "access/reader/Render.h"

#include <algorithm>
#include <iterator>

namespace adb::detail {

namespace {

constexpr uint16_t rowOffsetMask = 0x1FFF;
// A bound no real file comes near; it keeps a damaged file from making us loop forever.
constexpr int maxOverflowHops = 8;

// ---------------------------------------------------------------------------------------------
// The row table

// A data page's row table: at rowCountOffset a u16 number of rows, then one u16 entry per row, the row's
// start in the page (low 13 bits) with rowDeleted and rowOverflow in the top bits. Rows are stored from
// the end of the page down, so a row ends where the one before it starts, and row 0 at the end of the page.
class RowTable
{
public:
    // `page` holds at least the row count; entries may be read once fitsPage() holds.
    RowTable(const uint8_t *page, const PageLayout &layout)
        : page_(page), countOffset_(layout.rowCountOffset), pageSize_(layout.pageSize),
          rows_(get16(page + layout.rowCountOffset))
    {}

    size_t rows() const { return rows_; }
    // One past the table's last entry.
    size_t end() const { return countOffset_ + 2 + rows_ * 2; }
    // The bounds check of the table: its entries lie inside the page.
    bool fitsPage() const { return end() <= pageSize_; }

    uint16_t entry(size_t r) const { return get16(page_ + countOffset_ + 2 + r * 2); }
    size_t rowStart(size_t r) const { return entry(r) & rowOffsetMask; }
    size_t rowEnd(size_t r) const { return r == 0 ? pageSize_ : (entry(r - 1) & rowOffsetMask); }
    // The bounds check of a row: not reversed, and between the row table and the end of the page.
    bool rowInPage(size_t start, size_t end) const
    {
        return start <= end && start >= this->end() && end <= pageSize_;
    }

private:
    const uint8_t *page_;
    size_t countOffset_;
    size_t pageSize_;
    size_t rows_;
};

// ---------------------------------------------------------------------------------------------
// Cracking a row into fields
//
// A row starts with the number of columns it was written with (u8 in Jet3, u16 in Jet4 and ACE), then
// the fixed-length values at their columns' fixed offsets, then the variable-length values. Its end is
// read backwards from the last byte:
//   null mask         one bit per column, set when the value is present (a boolean's value itself)
//   variable count    when the table has variable-length columns: how many the row holds (u8 / u16)
//   variable offsets  where each variable value starts, one more than the count (the last one is where
//                     the last value ends), stored last-first going down from the count
// Jet3 has a jump table between the offsets and the count; see jet3VarOffsets().

struct RowShape
{
    size_t countSize = 0; // bytes of the column count at the row's start: 1 (Jet3) or 2
    size_t columns = 0;   // columns the row was written with
    size_t maskSize = 0;  // bytes of the null mask
    const uint8_t *nullMask = nullptr;
    size_t varColumns = 0;   // variable-length columns the row holds
    size_t fixedColumns = 0; // fixed-length columns the row holds
};

bool readRowShape(const uint8_t *row, size_t length, bool jet3, uint32_t pg, RowShape &shape, Error *error)
{
    shape.countSize = jet3 ? 1 : 2;
    if (length < shape.countSize)
        return damaged(error, pg, "a row is shorter than its column count");
    shape.columns = jet3 ? row[0] : get16(row);
    shape.maskSize = (shape.columns + 7) / 8;
    if (shape.countSize + shape.maskSize > length)
        return damaged(error, pg, "a row is shorter than its null mask");
    shape.nullMask = row + length - shape.maskSize;
    return true;
}

bool readVarColumnCount(const uint8_t *row, size_t length, bool jet3, uint32_t pg, RowShape &shape,
                        Error *error)
{
    const size_t countBytes = jet3 ? 1 : 2;
    if (shape.maskSize + countBytes + shape.countSize > length)
        return damaged(error, pg, "a row is too short for its variable columns");
    shape.varColumns = jet3 ? row[length - shape.maskSize - 1] : get16(row + length - shape.maskSize - 2);
    return true;
}

// Jet3 keeps each variable offset in one byte, which reaches only 255 bytes into the row. Longer rows
// carry a jump table between the offsets and the variable count, one byte per 256-byte boundary:
//
//   [ ... values ... | offset[n] ... offset[1] offset[0] | jump[k-1] ... jump[1] jump[0] | count | mask ]
//                                                ^ first                                 ^ countAt
//
// jump[j] is the index of the first variable column whose offset lies at or past (j + 1) * 256, so a
// column's offset is its byte plus 256 for every jump entry at or below its index.
//
// The writer reserves one jump entry per boundary the row crosses, counting the row's own tables
// ((length - 1) / 256). The offsets point only at values, which all lie before the offset table: when
// that table begins below the last boundary, no offset passes it, and the last entry is a placeholder.
bool jet3VarOffsets(const uint8_t *row, size_t length, const RowShape &shape, size_t *offsets, uint32_t pg,
                    Error *error)
{
    const size_t n = shape.varColumns;
    size_t jumps = (length - 1) / 256;
    if (shape.maskSize + 1 + jumps + n + 1 > length)
        return damaged(error, pg, "a row's variable column table runs outside the row");
    const size_t countAt = length - shape.maskSize - 1;
    // offset[i] is at first - i, so offset[n], lowest, is where the offset table begins.
    const size_t first = countAt - jumps - 1;
    if (jumps > 0 && (first - n) / 256 < jumps)
        --jumps; // the last jump is a placeholder
    // Jump entries at or below column i; jump[j] is at countAt - 1 - j.
    size_t used = 0;
    for (size_t i = 0; i <= n; ++i) {
        while (used < jumps && i == row[countAt - 1 - used])
            ++used;
        offsets[i] = row[first - i] + used * 256;
    }
    return true;
}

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

// Where one column's value lies in the row, or that it is null. `fixedOrdinal` counts the fixed columns
// before it, in column-number order; `offsets` gives a variable value's start, and its end at index + 1.
template <typename Offsets>
bool locateField(const ColumnDef &col, size_t fixedOrdinal, const uint8_t *row, size_t dataEnd,
                 const RowShape &shape, const Offsets &offsets, uint32_t pg, Field &f, Error *error)
{
    f.data = nullptr;
    f.size = 0;
    f.null = col.number >= shape.columns || !(shape.nullMask[col.number / 8] & (1u << (col.number % 8)));
    // Rows written before a column was added lack it; they hold fewer fixed columns.
    if (col.fixed && fixedOrdinal >= shape.fixedColumns) {
        f.null = true;
        return true;
    }
    if (f.null || (col.type == uint8_t(ColumnType::Bool) && !col.calculated))
        return true; // a boolean's value is the null-mask bit itself; a calculated one's is stored
    if (col.fixed) {
        size_t start = size_t(col.fixedOffset) + shape.countSize;
        size_t size = fixedSize(col.type, col.length);
        if (start + size > dataEnd)
            return damaged(error, pg, "column \"" + col.name + "\" lies outside its row");
        f.data = row + start;
        f.size = size;
    } else {
        if (col.varIndex >= shape.varColumns) {
            f.null = true;
            return true;
        }
        size_t start = offsets(col.varIndex);
        size_t end = offsets(col.varIndex + 1);
        if (start > end || end > dataEnd)
            return damaged(error, pg, "column \"" + col.name + "\" lies outside its row");
        f.data = row + start;
        f.size = end - start;
    }
    return true;
}

// Splits rows into Fields, for the columns a read wants only: a search reads one column of every row,
// and locating the others would cost it more than the value itself.
class RowCracker
{
public:
    RowCracker(const TableDef &table, bool jet3, std::vector<size_t> wanted)
        : table_(table), jet3_(jet3), wanted_(std::move(wanted))
    {
        std::sort(wanted_.begin(), wanted_.end());
        wanted_.erase(std::unique(wanted_.begin(), wanted_.end()), wanted_.end());
        size_t fixed = 0;
        for (const ColumnDef &col : table.columns) {
            fixedOrdinal_.push_back(fixed);
            fixed += col.fixed ? 1 : 0;
        }
    }

    // Fills fields[i] for each wanted definition column i of a row (a copy, `length` bytes, from page
    // `pg`); the other fields are left as they were. Damage is reported for the first wanted column it
    // touches, in column-number order, as a whole read meets it.
    bool crack(const uint8_t *row, size_t length, uint32_t pg, std::vector<Field> &fields, Error *error)
    {
        RowShape shape;
        if (!readRowShape(row, length, jet3_, pg, shape, error))
            return false;
        if (table_.varColumnCount > 0) {
            if (!readVarColumnCount(row, length, jet3_, pg, shape, error))
                return false;
            if (jet3_) {
                offsets_.resize(shape.varColumns + 1);
                if (!jet3VarOffsets(row, length, shape, offsets_.data(), pg, error))
                    return false;
            } else if (!jet4VarOffsetsFit(length, shape, pg, error)) {
                return false;
            }
        }
        const size_t dataEnd = length - shape.maskSize;
        shape.fixedColumns = shape.columns >= shape.varColumns ? shape.columns - shape.varColumns : 0;
        // Jet4 and ACE: u16 offsets, offset[0] just below the u16 variable count; read only where wanted.
        const size_t jet4Offsets = length - shape.maskSize - 4;
        const auto jet4Offset = [row, jet4Offsets](size_t k) {
            return size_t(get16(row + jet4Offsets - 2 * k));
        };
        const auto jet3Offset = [this](size_t k) { return offsets_[k]; };
        for (const size_t i : wanted_) {
            const ColumnDef &col = table_.columns[i];
            const bool found = jet3_ ? locateField(col, fixedOrdinal_[i], row, dataEnd, shape, jet3Offset, pg,
                                                   fields[i], error)
                                     : locateField(col, fixedOrdinal_[i], row, dataEnd, shape, jet4Offset, pg,
                                                   fields[i], error);
            if (!found)
                return false;
        }
        return true;
    }

private:
    // The bounds check of the whole offset table, so that every offset the row claims may be read.
    static bool jet4VarOffsetsFit(size_t length, const RowShape &shape, uint32_t pg, Error *error)
    {
        if (shape.maskSize + 2 + (shape.varColumns + 1) * 2 + shape.countSize > length)
            return damaged(error, pg, "a row's variable column table runs outside the row");
        return true;
    }

    const TableDef &table_;
    bool jet3_;
    std::vector<size_t> wanted_;       // definition columns, ascending
    std::vector<size_t> fixedOrdinal_; // per definition column
    std::vector<size_t> offsets_;      // Jet3's variable offsets, decoded whole for its jump table
};

// ---------------------------------------------------------------------------------------------
// Values

// The row loop's limits, checked after every value, keep a column within its 32-bit offsets: a value
// adds at most 1.5 times 16 MB to what the limit allows.
void appendText(const FileInfo &info, const uint8_t *data, size_t size, ColumnData &out)
{
    const bool jet3 = info.layout.jet3;
    const size_t room = jet3 ? text::maxUtf8ForCodePage(size) : text::maxUtf8ForJetText(size);
    char *dst = out.beginAppend(room);
    size_t n =
        jet3 ? text::codePageToUtf8(info.codePage, data, size, dst) : text::jetTextToUtf8(data, size, dst);
    out.commitAppend(n);
}

bool appendCalculated(Reader &reader, const ColumnDef &col, const Field &f, uint32_t pg, RowClaims &claims,
                      ColumnData &out, std::string &scratch, Error *error);

// Appends a field's value to its column, rendered as AccessFile.h describes; memo and OLE values are
// fetched from their long-value rows.
bool appendValue(Reader &reader, const ColumnDef &col, const Field &f, uint32_t pg, RowClaims &claims,
                 ColumnData &out, std::string &scratch, Error *error)
{
    if (col.calculated)
        return appendCalculated(reader, col, f, pg, claims, out, scratch, error);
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
        appendText(reader.info(), f.data, f.size, out);
        return true;
    case ColumnType::Memo:
    case ColumnType::Ole: {
        const uint8_t *data = nullptr;
        size_t size = 0;
        if (!reader.readLongValue(f, pg, claims, data, size, scratch, error))
            return false;
        if (col.type == uint8_t(ColumnType::Memo))
            appendText(reader.info(), data, size, out);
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

// A calculated decimal: u16 length of what follows it, u8 scale, u8 sign (non-zero: negative), then the
// magnitude in as few bytes as hold it, a multiple of 4 (at most 16): big-endian once its leading 4
// bytes (when not a multiple of 8) and then each 8 bytes are reversed. Rendered through the plain
// decimal's 17-byte form.
bool appendCalculatedNumeric(const ColumnDef &col, const uint8_t *value, size_t size, uint32_t pg,
                             ColumnData &out, Error *error)
{
    if (size < 4)
        return damaged(error, pg,
                       "calculated column \"" + col.name + "\": a decimal of " + std::to_string(size) +
                           " bytes, shorter than its 4-byte header");
    const size_t declared = get16(value);
    const size_t available = size - 4;
    size_t digits = declared > 2 ? declared - 2 : declared == 0 ? available : 0;
    digits = std::min<size_t>(digits / 4 * 4, 16);
    if (digits > available)
        return damaged(error, pg, "calculated column \"" + col.name + "\": a decimal runs past its value");
    uint8_t magnitude[16] = {};
    uint8_t *m = magnitude + 16 - digits;
    std::memcpy(m, value + 4, digits);
    size_t at = 0;
    if (digits % 8 != 0) {
        std::reverse(m, m + 4);
        at = 4;
    }
    for (; at < digits; at += 8)
        std::reverse(m + at, m + at + 8);
    uint8_t plain[17];
    plain[0] = value[3] != 0 ? 0x80 : 0x00;
    for (size_t w = 0; w < 4; ++w) {
        for (size_t k = 0; k < 4; ++k)
            plain[1 + 4 * w + k] = magnitude[4 * w + 3 - k];
    }
    char buffer[render::maxRendered];
    out.append(std::string_view(buffer, render::renderNumeric(plain, value[2], buffer)));
    return true;
}

// A calculated column's value, unwrapped from its header and read as its result type. A memo result is
// a long value whose bytes carry the header.
bool appendCalculated(Reader &reader, const ColumnDef &col, const Field &f, uint32_t pg, RowClaims &claims,
                      ColumnData &out, std::string &scratch, Error *error)
{
    if (f.null) {
        out.appendNull();
        return true;
    }
    const ColumnType result = ColumnType(col.resultType);
    const uint8_t *stored = f.data;
    size_t storedSize = f.size;
    if (result == ColumnType::Memo &&
        !reader.readLongValue(f, pg, claims, stored, storedSize, scratch, error))
        return false;
    const uint8_t *value = nullptr;
    size_t size = 0;
    std::string what;
    if (!unwrapCalculated(stored, storedSize, value, size, what))
        return damaged(error, pg, "calculated column \"" + col.name + "\": " + what);
    switch (result) {
    case ColumnType::Text:
    case ColumnType::Memo:
        appendText(reader.info(), value, size, out);
        return true;
    case ColumnType::Bool:
        if (size < 1)
            return damaged(error, pg, "calculated column \"" + col.name + "\": an empty boolean");
        out.append(value[0] != 0 ? "1" : "0");
        return true;
    case ColumnType::Numeric:
        return appendCalculatedNumeric(col, value, size, pg, out, error);
    case ColumnType::Ole:
    case ColumnType::Binary:
        out.append(std::string_view(reinterpret_cast<const char *>(value), size));
        return true;
    default:
        break;
    }
    const size_t needed = fixedSize(col.resultType, 0);
    if (size < needed)
        return damaged(error, pg,
                       "calculated column \"" + col.name + "\": a value of " + std::to_string(size) +
                           " bytes, too short for its type");
    ColumnDef plain; // without the name: no allocation per value
    plain.type = col.resultType;
    plain.scale = col.scale;
    return appendValue(reader, plain, Field{value, size, false}, pg, claims, out, scratch, error);
}

// ---------------------------------------------------------------------------------------------
// The row loop

// Reads every row of one table into the columns `out` names (Reader::readRows).
class RowLoop
{
public:
    RowLoop(Reader &reader, const TableDef &table, TableData &out, const RowFilter &filter,
            const RowChunks &chunks);
    bool run(std::vector<uint32_t> &pages, Error *error);
    // Reads the rows at `locations` (as noted by run), in that order.
    bool runAt(const std::vector<uint32_t> &locations, Error *error);
    // Notes where each row read lies: its page times entriesPerPage(), plus its entry in the page's row
    // table.
    void noteLocations(std::vector<uint32_t> *locations) { located_ = locations; }

private:
    // More than a row table can hold (2 bytes an entry), so that a page and an entry make one number; in
    // a file of at most 2 GB that number stays below 2^30.
    uint32_t entriesPerPage() const { return uint32_t(layout_.pageSize / 2); }
    static_assert(maxFileBytes / 2 <= UINT32_MAX);
    size_t expectedRows(size_t pages) const;
    void reserveBytes(size_t pagesDone, size_t pages);
    bool readPage(uint32_t pg, Error *error);
    bool readRow(RowLocation row, uint32_t pg, Error *error);
    bool appendRow(uint32_t pg, Error *error);
    bool appendColumn(size_t c, uint32_t pg, Error *error);
    bool handOver();
    bool countValue(uint64_t bytes, uint32_t pg, Error *error);

    Reader &reader_;
    const TableDef &table_;
    TableData &out_;
    const RowFilter &filter_;
    const RowChunks &chunks_;
    const PageLayout &layout_;
    std::vector<size_t> source_; // which definition column fills each output column
    size_t ownPagesRead_ = 0;    // pages found to be the table's, of those its usage map names
    std::vector<Field> fields_;
    RowCracker cracker_;
    std::vector<uint8_t> row_;
    std::string scratch_;
    RowClaims claims_;
    // Guards on what one read decodes, beside the claims: the bytes of every value decoded, against a
    // multiple of the file, and the bytes held at once (values plus their offsets and null flags).
    uint64_t decodeBudget_;
    uint64_t decoded_ = 0;
    uint64_t held_ = 0;
    std::vector<uint32_t> *located_ = nullptr;
    bool readsLongValues_ = false; // some column read is memo or OLE
};

// Which definition column fills each output column; a name the definition lacks gets columns.size().
std::vector<size_t> sourceColumns(const TableDef &table, const TableData &out)
{
    std::vector<size_t> source;
    for (const ColumnInfo &info : out.columns) {
        size_t k = 0;
        while (k < table.columns.size() && table.columns[k].name != info.name)
            ++k;
        source.push_back(k);
    }
    return source;
}

std::vector<size_t> definedColumns(std::vector<size_t> source, size_t defined)
{
    source.erase(std::remove_if(source.begin(), source.end(), [defined](size_t k) { return k >= defined; }),
                 source.end());
    return source;
}

RowLoop::RowLoop(Reader &reader, const TableDef &table, TableData &out, const RowFilter &filter,
                 const RowChunks &chunks)
    : reader_(reader), table_(table), out_(out), filter_(filter), chunks_(chunks),
      layout_(reader.info().layout), source_(sourceColumns(table, out)),
      cracker_(table, layout_.jet3, definedColumns(source_, table.columns.size())),
      claims_(reader.info().pageCount), decodeBudget_(16 * reader.info().fileSize + (uint64_t(64) << 20))
{
    for (const size_t k : source_) {
        if (k < table.columns.size()) {
            const ColumnDef &col = table.columns[k];
            const auto type = ColumnType(col.calculated ? col.resultType : col.type);
            readsLongValues_ = readsLongValues_ || type == ColumnType::Memo || type == ColumnType::Ole;
        }
    }
    out.data.resize(out.columns.size());
}

// Each page is read once: its start tells whether it is the table's (a map may mark pages that now
// belong elsewhere), and its rows follow.
bool RowLoop::run(std::vector<uint32_t> &pages, Error *error)
{
    std::sort(pages.begin(), pages.end());
    pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
    // Buffers sized for the whole table only when it is all kept at once.
    const bool whole = !filter_.keep && !chunks_.sink;
    const size_t rows = expectedRows(pages.size());
    if (whole) {
        for (ColumnData &column : out_.data)
            column.reserve(rows, 0);
    }
    if (located_) {
        located_->reserve(located_->size() + rows);
        adviseLargePages(located_->data(), located_->capacity() * sizeof(uint32_t));
    }
    fields_.resize(table_.columns.size());
    row_.resize(layout_.pageSize);
    for (size_t k = 0; k < pages.size(); ++k) {
        if (whole && k == std::min<size_t>(16, pages.size() - 1) && ownPagesRead_ > 0)
            reserveBytes(k, pages.size());
        if (!readPage(pages[k], error))
            return false;
        if (chunks_.sink && out_.rowCount() >= chunks_.rows && !handOver())
            return false;
    }
    if (chunks_.sink)
        return handOver();
    for (ColumnData &column : out_.data)
        column.shrinkToFit();
    return true;
}

// A chunk goes to its sink whole pages at a time, so a chunk may run past its size by a page's rows.
bool RowLoop::handOver()
{
    const bool more = chunks_.sink(out_);
    for (ColumnData &column : out_.data)
        column = ColumnData();
    held_ = 0;
    return more;
}

// The definition's row count may be stale, so it only sizes the buffers, capped by the rows the pages
// can hold (a live row takes at least its entry and 2 bytes) and by what the limit on a table held at
// once lets these columns hold.
size_t RowLoop::expectedRows(size_t pages) const
{
    const uint64_t rowsPerPage = (layout_.pageSize - layout_.rowCountOffset - 2) / 4;
    const uint64_t rowsWithinLimit =
        maxLoadedTableBytes / (loadedBytesPerValue * std::max<uint64_t>(out_.data.size(), 1));
    return size_t(std::min<uint64_t>({table_.rowCount, pages * rowsPerPage, rowsWithinLimit}));
}

// Once a few pages are read, each column's bytes so far, per page, size its buffer for the whole table;
// that varies little from page to page. Long values do not take room in the pages, so a projection can
// run far past what the table holds: all the columns together reserve no more than the read may decode.
void RowLoop::reserveBytes(size_t pagesDone, size_t pages)
{
    uint64_t left = std::min(decodeBudget_, maxLoadedTableBytes);
    for (ColumnData &column : out_.data) {
        const uint64_t used = column.offsets().back();
        const uint64_t projected = used * pages / pagesDone;
        const uint64_t wanted = std::min(projected + projected / 32 + 4096, left);
        column.reserve(0, size_t(wanted));
        left -= wanted;
    }
}

// The page is fetched again for every row: values read from other pages replace it in the cache.
bool RowLoop::readPage(uint32_t pg, Error *error)
{
    {
        const uint8_t *p = reader_.page(pg, error).data();
        if (!p)
            return false;
        if (p[0] != pageTypeData || get32(p + 4) != table_.page)
            return true;
        if (!RowTable(p, layout_).fitsPage())
            return damaged(error, pg, "the row table runs past the page");
        ++ownPagesRead_;
    }
    for (size_t r = 0;; ++r) {
        const uint8_t *p = reader_.page(pg, error).data();
        if (!p)
            return false;
        const RowTable table(p, layout_);
        if (r >= table.rows())
            return true;
        if (!table.fitsPage())
            return damaged(error, pg, "the row table runs past the page");
        const uint16_t entry = table.entry(r);
        // A deleted row, or the far end of an overflow pointer (read through that pointer).
        if (entry & rowDeleted)
            continue;
        const RowLocation row{p, table.rowStart(r), table.rowEnd(r), entry};
        if (!table.rowInPage(row.start, row.end))
            return damaged(error, pg, "row " + std::to_string(r) + " lies outside its page");
        if (row.start == row.end)
            continue;
        if (located_)
            located_->push_back(pg * entriesPerPage() + uint32_t(r));
        if (!readRow(row, pg, error))
            return false;
    }
}

// The file must be the one the locations were noted in: a location that names no live row of this table
// is damage.
bool RowLoop::runAt(const std::vector<uint32_t> &locations, Error *error)
{
    fields_.resize(table_.columns.size());
    row_.resize(layout_.pageSize);
    for (ColumnData &column : out_.data)
        column.reserve(locations.size(), 0);
    for (const uint32_t location : locations) {
        const uint32_t pg = location / entriesPerPage();
        const size_t r = location % entriesPerPage();
        const uint8_t *p = reader_.page(pg, error).data();
        if (!p)
            return false;
        if (p[0] != pageTypeData || get32(p + 4) != table_.page)
            return damaged(error, pg, "a row read before is no longer on this page");
        const RowTable table(p, layout_);
        if (!table.fitsPage())
            return damaged(error, pg, "the row table runs past the page");
        if (r >= table.rows() || (table.entry(r) & rowDeleted))
            return damaged(error, pg, "a row read before is no longer on this page");
        const RowLocation row{p, table.rowStart(r), table.rowEnd(r), table.entry(r)};
        if (!table.rowInPage(row.start, row.end) || row.start == row.end)
            return damaged(error, pg, "row " + std::to_string(r) + " lies outside its page");
        if (!readRow(row, pg, error))
            return false;
    }
    for (ColumnData &column : out_.data)
        column.shrinkToFit();
    return true;
}

// One live row: followed through its overflow pointers to where its bytes are, cracked, and appended.
bool RowLoop::readRow(RowLocation row, uint32_t pg, Error *error)
{
    uint32_t rowPageNumber = pg;
    for (int hop = 0; row.flags & rowOverflow; ++hop) {
        if (hop == maxOverflowHops || row.end - row.start < 4)
            return damaged(error, rowPageNumber, "an overflow row pointer is broken");
        const uint32_t pointer = get32(row.page + row.start);
        if (!reader_.resolveRow(pointer, rowPageNumber, row, error))
            return false;
        // The far end is marked deleted, so that the loop meets it only through its pointer.
        if (get32(row.page + 4) != table_.page)
            return damaged(error, pointer >> 8,
                           "an overflow row pointer from page " + std::to_string(rowPageNumber) +
                               " names a row of another table");
        if (!claims_.claim(pointer))
            return damaged(error, pointer >> 8, "a row is the far end of more than one overflow pointer");
        rowPageNumber = pointer >> 8;
    }
    // The row is copied when long values are read: they may come from pages that take its page's place.
    const size_t length = row.end - row.start;
    const uint8_t *bytes = row.page + row.start;
    if (readsLongValues_) {
        std::memcpy(row_.data(), bytes, length);
        bytes = row_.data();
    }
    if (!cracker_.crack(bytes, length, rowPageNumber, fields_, error))
        return false;
    return appendRow(rowPageNumber, error);
}

bool RowLoop::appendRow(uint32_t pg, Error *error)
{
    const size_t columnCount = out_.data.size();
    const bool filtered = filter_.keep && filter_.column < columnCount;
    if (filtered) {
        // The filter's column first; the others only for a row that is kept.
        ColumnData &probe = out_.data[filter_.column];
        if (!appendColumn(filter_.column, pg, error))
            return false;
        const size_t last = probe.size() - 1;
        if (!filter_.keep(probe.value(last), probe.isNull(last))) {
            held_ -= probe.value(last).size() + loadedBytesPerValue;
            probe.removeLast();
            return true;
        }
    }
    for (size_t c = 0; c < columnCount; ++c) {
        if (!(filtered && c == filter_.column) && !appendColumn(c, pg, error))
            return false;
    }
    return true;
}

bool RowLoop::appendColumn(size_t c, uint32_t pg, Error *error)
{
    ColumnData &column = out_.data[c];
    const uint32_t before = column.offsets().back();
    if (!appendValue(reader_, table_.columns[source_[c]], fields_[source_[c]], pg, claims_, column, scratch_,
                     error))
        return false;
    return countValue(column.offsets().back() - before, pg, error);
}

bool RowLoop::countValue(uint64_t bytes, uint32_t pg, Error *error)
{
    decoded_ += bytes;
    if (decoded_ > decodeBudget_)
        return damaged(error, pg, "the table's values come to more than 16 times the file's size");
    held_ += bytes + loadedBytesPerValue;
    if (held_ > maxLoadedTableBytes)
        return setError(error, ErrorKind::TooLarge,
                        "The table takes more than 512 MB once read, the most this program reads.");
    return true;
}

} // namespace

bool Reader::resolveRow(uint32_t pointer, uint32_t referringPage, RowLocation &row, Error *error)
{
    const uint32_t number = pointer >> 8;
    const uint32_t index = pointer & 0xFF;
    if (number == 0 || number >= info_.pageCount)
        return damaged(error, referringPage,
                       "a row pointer names page " + std::to_string(number) + ", outside the file");
    const uint8_t *p = page(number, error).data();
    if (!p)
        return false;
    if (p[0] != pageTypeData)
        return damaged(error, number,
                       "a row pointer from page " + std::to_string(referringPage) +
                           " names a page that holds no rows");
    const RowTable table(p, info_.layout);
    if (index >= table.rows() || !table.fitsPage())
        return damaged(error, number,
                       "a row pointer from page " + std::to_string(referringPage) + " names a missing row");
    const uint16_t entry = table.entry(index);
    const size_t start = table.rowStart(index);
    const size_t end = table.rowEnd(index);
    if (!table.rowInPage(start, end))
        return damaged(error, number, "row " + std::to_string(index) + " lies outside its page");
    row = {p, start, end, uint16_t(entry & (rowDeleted | rowOverflow))};
    return true;
}

bool Reader::readRows(const TableDef &table, TableData &out, Error *error)
{
    return readRows(table, out, RowFilter{}, RowChunks{}, error);
}

bool Reader::readRows(const TableDef &table, TableData &out, const RowFilter &filter, const RowChunks &chunks,
                      Error *error)
{
    std::vector<uint32_t> pages;
    if (!collectDataPages(table, pages, error))
        return false;
    RowLoop loop(*this, table, out, filter, chunks);
    return loop.run(pages, error);
}

bool Reader::readRowsLocated(const TableDef &table, TableData &out, std::vector<uint32_t> &locations,
                             Error *error)
{
    std::vector<uint32_t> pages;
    if (!collectDataPages(table, pages, error))
        return false;
    const RowFilter noFilter;
    const RowChunks noChunks;
    RowLoop loop(*this, table, out, noFilter, noChunks);
    loop.noteLocations(&locations);
    return loop.run(pages, error);
}

bool Reader::readRowsAt(const TableDef &table, TableData &out, const std::vector<uint32_t> &locations,
                        Error *error)
{
    const RowFilter noFilter;
    const RowChunks noChunks;
    RowLoop loop(*this, table, out, noFilter, noChunks);
    return loop.runAt(locations, error);
}

} // namespace adb::detail
