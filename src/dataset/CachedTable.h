// One table read from a data file, kept in memory with what the search builds over it on first use:
// a folded, contiguous copy of a column (prefix, suffix and contains scans), a hash index of the folded
// values (exact patterns), the values in order (prefixes) and their one-character neighbours
// (misreadings). Built pieces are kept for the life of the table.
//
// A table may be read a column at a time: it then knows where each row lies in its file, reads a column
// whole when it is first asked for, and reads chosen rows whole for a result that shows a few. Those
// reads go through the file as opened for the first read (its password keys derived once), check that
// the file on disk is still that version, and may run on any thread.
//
//   CachedTable table(std::move(tableData));
//   auto rows = table.filter(table.columnIndex(u"SMD_code"_s), LikePattern("1am")); // row numbers
#pragma once

#include "Like.h"
#include "NeighbourIndex.h"

#include "access/reader/AccessFile.h"
#include "access/reader/FileIdentity.h"

#include <QString>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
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
    std::array<uint64_t, 256> byteCounts{}; // of a sample: lets a scan look for the needle's rarest byte

    std::string_view value(size_t row) const
    {
        return std::string_view(bytes).substr(offsets[row], offsets[row + 1] - offsets[row]);
    }
};

// What a contains scan of a column's values as read (not folded) needs, made at its first scan: the rows
// holding U+017F or U+212A, the only characters beyond ASCII that fold into it (ascending, no NULLs), and
// how often each byte occurs in a sample.
struct RawScanAid
{
    std::vector<uint32_t> foldingToAscii;
    std::array<uint64_t, 256> byteCounts{};
};

// Rows by folded value. Chains of row numbers in ascending order hang off an open-addressing table.
class ExactIndex
{
public:
    ExactIndex(const FoldedColumn &folded, const adb::ColumnData &column);
    void lookup(std::string_view foldedKey, std::vector<uint32_t> &rows) const;

private:
    struct Slot
    {
        uint32_t head = 0; // chain head row + 1, 0 for an empty slot
        uint32_t hash = 0; // to skip most byte comparisons
    };
    const FoldedColumn &folded_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> next_; // per row: next row of the same value + 1, 0 at the chain's end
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

// The file a table read a column at a time came from, for reading its other columns.
struct TableSource
{
    QString path;      // as the caller named it, for messages
    QString tableName; // as the caller named it, for messages
    std::filesystem::path nativePath;
    adb::FileIdentity identity; // of the file `database` opened; the later reads need the path to name it
    // Opened with the password and verified for the first read; kept with the table, so that a block of
    // rows costs no new open (header, catalog and, for an Office-encrypted file, the key derivation).
    std::shared_ptr<const adb::Database> database;
};

class CachedTable
{
public:
    // Every column read.
    explicit CachedTable(adb::TableData data);
    // Only the columns in `read` (by index into `columns`); `locations` as readColumns gave them.
    CachedTable(TableSource source, std::string name, std::vector<adb::ColumnInfo> columns,
                std::vector<uint32_t> locations, std::vector<std::pair<int, adb::ColumnData>> read);
    ~CachedTable();

    const std::string &name() const { return name_; }
    const std::vector<adb::ColumnInfo> &columns() const { return columns_; }
    size_t rowCount() const { return rowCount_; }
    int columnCount() const { return static_cast<int>(columns_.size()); }
    // Column by name without regard to letter case (Unicode), or -1.
    int columnIndex(const QString &name) const;
    QString columnName(int column) const;

    // The column's values, read from the file on first use: DataSetError as TableCache::table gives it
    // for a damaged file, or when the file was replaced since the table was read.
    const adb::ColumnData &column(int column) const;
    // The column when it has been read, else nullptr; reads nothing.
    const adb::ColumnData *readColumn(int column) const;
    bool allRead() const;
    // Reads every column not read yet, at once (errors as column()).
    void readAll() const;
    // Every column of the given rows, in that order, as a table of their own (errors as column()).
    adb::TableData readRows(const std::vector<uint32_t> &rows) const;

    // Rows of `column` matching `pattern`, ascending; std::nullopt means every row (nothing copied).
    std::optional<std::vector<uint32_t>> filter(int column, const LikePattern &pattern) const;

    const FoldedColumn &folded(int column) const;
    const ExactIndex &exactIndex(int column) const;
    const SortedIndex &sortedIndex(int column) const;
    const NeighbourIndex &neighbourIndex(int column) const;

private:
    const FoldedColumn *builtFolded(int column) const;
    const RawScanAid &rawScanAid(int column) const;
    const ExactIndex *builtExactIndex(int column) const;
    void init();
    void readColumns(std::vector<int> wanted) const;

    std::string name_;
    std::vector<adb::ColumnInfo> columns_;
    size_t rowCount_ = 0;
    std::optional<TableSource> source_; // none: every column was read at once
    std::vector<uint32_t> locations_;
    mutable std::mutex readMutex_;
    mutable std::vector<std::unique_ptr<adb::ColumnData>> owned_;
    // Published once complete; never changed after.
    std::unique_ptr<std::atomic<const adb::ColumnData *>[]> columnData_;
    std::vector<QString> foldedNames_;
    mutable std::mutex buildMutex_;
    mutable std::vector<std::unique_ptr<FoldedColumn>> folded_;
    mutable std::vector<std::unique_ptr<ExactIndex>> exact_;
    mutable std::vector<std::unique_ptr<SortedIndex>> sorted_;
    mutable std::vector<std::unique_ptr<NeighbourIndex>> neighbours_;
    mutable std::vector<std::unique_ptr<RawScanAid>> rawScanAids_;
};

} // namespace dataset
