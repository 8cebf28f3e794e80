// One table read from a data file, kept in memory with what the search builds over it on first use:
// a folded, contiguous copy of a column (prefix, suffix and contains scans) and a hash index of the
// folded values (exact patterns). Built pieces are kept for the life of the table.
//
//   CachedTable table(std::move(tableData));
//   auto rows = table.filter(table.columnIndex(u"SMD_code"_s), LikePattern("1am")); // row numbers
#pragma once

#include "Like.h"

#include <access/AccessFile.h>

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <vector>

namespace dataset {

// A column's values folded with foldUtf8, value i at bytes[offsets[i], offsets[i+1]); NULL is empty here
// (the null flags stay with the column).
struct FoldedColumn
{
    std::string bytes;
    std::vector<uint32_t> offsets;
    std::array<uint64_t, 256> byteCounts{}; // lets a scan look for the needle's rarest byte

    std::string_view value(size_t row) const
    {
        return std::string_view(bytes).substr(offsets[row], offsets[row + 1] - offsets[row]);
    }
};

// Rows by folded value. Chains of row numbers in ascending order hang off an open-addressing table.
class ExactIndex
{
public:
    ExactIndex(const FoldedColumn &folded, const adb::ColumnData &column);
    void lookup(std::string_view foldedKey, std::vector<uint32_t> &rows) const;

private:
    const FoldedColumn &folded_;
    std::vector<uint32_t> slots_;  // chain head row + 1, 0 for an empty slot
    std::vector<uint32_t> hashes_; // per slot, to skip most byte comparisons
    std::vector<uint32_t> next_;   // per row: next row of the same value + 1, 0 at the chain's end
    size_t mask_ = 0;
};

// Rows in the byte order of their folded values (NULL rows left out), so that the rows starting with a
// prefix are one range found by binary search instead of a scan of the column.
class SortedIndex
{
public:
    SortedIndex(const FoldedColumn &folded, const adb::ColumnData &column);
    // Appends the rows whose folded value starts with `foldedPrefix`, ascending.
    void lookupPrefix(std::string_view foldedPrefix, std::vector<uint32_t> &rows) const;

private:
    const FoldedColumn &folded_;
    std::vector<uint32_t> order_;
};

// All rows whose non-NULL folded value contains `needle`, ascending. `needle` must not be empty.
void scanContains(const FoldedColumn &folded, const adb::ColumnData &column, std::string_view needle,
                  std::vector<uint32_t> &rows);

class CachedTable
{
public:
    explicit CachedTable(adb::TableData data);
    ~CachedTable();

    const adb::TableData &data() const { return data_; }
    size_t rowCount() const { return data_.rowCount(); }
    int columnCount() const { return static_cast<int>(data_.columns.size()); }
    // Column by name without regard to letter case (Unicode), or -1.
    int columnIndex(const QString &name) const;
    QString columnName(int column) const;

    // Rows of `column` matching `pattern`, ascending; std::nullopt means every row (nothing copied).
    std::optional<std::vector<uint32_t>> filter(int column, const LikePattern &pattern) const;

    const FoldedColumn &folded(int column) const;
    const ExactIndex &exactIndex(int column) const;
    const SortedIndex &sortedIndex(int column) const;

private:
    adb::TableData data_;
    std::vector<QString> foldedNames_;
    mutable std::mutex buildMutex_;
    mutable std::vector<std::unique_ptr<FoldedColumn>> folded_;
    mutable std::vector<std::unique_ptr<ExactIndex>> exact_;
    mutable std::vector<std::unique_ptr<SortedIndex>> sorted_;
};

} // namespace dataset
