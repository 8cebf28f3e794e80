// Cracking rows: row tables and row pointers (Rows.h has the row table), a row's shape, and its fields.
#include "Rows.h"

#include <algorithm>

namespace adb::detail {

namespace {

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

// The bounds check of the whole offset table, so that every offset the row claims may be read.
bool jet4VarOffsetsFit(size_t length, const RowShape &shape, uint32_t pg, Error *error)
{
    if (shape.maskSize + 2 + (shape.varColumns + 1) * 2 + shape.countSize > length)
        return damaged(error, pg, "a row's variable column table runs outside the row");
    return true;
}

} // namespace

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

RowCracker::RowCracker(const TableDef &table, bool jet3, std::vector<size_t> wanted)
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

bool RowCracker::crack(const uint8_t *row, size_t length, uint32_t pg, std::vector<Field> &fields,
                       Error *error)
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
    const auto jet4Offset = [row, jet4Offsets](size_t k) { return size_t(get16(row + jet4Offsets - 2 * k)); };
    const auto jet3Offset = [this](size_t k) { return offsets_[k]; };
    for (const size_t i : wanted_) {
        const ColumnDef &col = table_.columns[i];
        const bool found =
            jet3_ ? locateField(col, fixedOrdinal_[i], row, dataEnd, shape, jet3Offset, pg, fields[i], error)
                  : locateField(col, fixedOrdinal_[i], row, dataEnd, shape, jet4Offset, pg, fields[i], error);
        if (!found)
            return false;
    }
    return true;
}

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

} // namespace adb::detail
