// Rows, internal to the reader: a data page's row table, cracking a row into its fields (RowCracker.cpp),
// and turning a field into its value (Values.cpp), for the row loop (RowLoop.cpp).
#pragma once

#include "ReaderInternal.h"

namespace adb::detail {

constexpr uint16_t rowOffsetMask = 0x1FFF;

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

// The bytes a value of a fixed-length type takes; `declared` for a type this reader does not know.
size_t fixedSize(uint8_t type, uint16_t declared);

// Splits rows into Fields, for the columns a read wants only: a search reads one column of every row,
// and locating the others would cost it more than the value itself.
class RowCracker
{
public:
    RowCracker(const TableDef &table, bool jet3, std::vector<size_t> wanted);

    // Fills fields[i] for each wanted definition column i of a row (a copy, `length` bytes, from page
    // `pg`); the other fields are left as they were. Damage is reported for the first wanted column it
    // touches, in column-number order, as a whole read meets it.
    bool crack(const uint8_t *row, size_t length, uint32_t pg, std::vector<Field> &fields, Error *error);

private:
    const TableDef &table_;
    bool jet3_;
    std::vector<size_t> wanted_;       // definition columns, ascending
    std::vector<size_t> fixedOrdinal_; // per definition column
    std::vector<size_t> offsets_;      // Jet3's variable offsets, decoded whole for its jump table
};

// Appends a field's value to its column, rendered as AccessFile.h describes; memo and OLE values are
// fetched from their long-value rows.
bool appendValue(Reader &reader, const ColumnDef &col, const Field &f, uint32_t pg, RowClaims &claims,
                 ColumnData &out, std::string &scratch, Error *error);

} // namespace adb::detail
