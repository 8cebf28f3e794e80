// Reading Access-format database files (Jet3 .mdb, Jet4 .mdb, ACE .accdb).
// The namespace is adb, not access: glibc declares a function access() wherever <unistd.h> is seen (every
// Qt header includes it), and a namespace of that name cannot coexist with it.
// Plain C++; no Qt. Errors are values: nothing here throws for a bad file and nothing crashes on one.
//
//   adb::Error err;
//   auto db = adb::Database::open("data.kzx", password, &err);      // nullptr and err set on failure
//   auto table = db->readTable("data", &err);                          // std::nullopt and err set
//   table->column(0).value(3)  -> "1AM"   (UTF-8)
//   table->column(0).isNull(3) -> false
#pragma once

#include "access/core/ColumnType.h"
#include "access/core/Error.h"
#include "access/reader/FileIdentity.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace adb {

struct ColumnInfo
{
    std::string name; // UTF-8
    // A calculated column (Access 2010 and later) has its result type: its values read as that type's.
    ColumnType type = ColumnType::Text;
    uint16_t length = 0; // bytes in the file's declaration (text: 2 x characters in Jet4)
};

// One column of a read table, stored contiguously: value i is bytes[offsets[i], offsets[i+1]).
// Text and memo are UTF-8. Other types are rendered as text when read, in the forms of `mdb-export`'s
// default output, so that the CSV export reproduces it:
//   Bool      "1" / "0" (never NULL)       Byte, Int16, Int32   decimal, "-12"
//   Money     four decimals, "3.5000"      Float / Double       printf "%.8g" / "%.16g", "444.555"
//   DateTime  "MM/DD/YY HH:MM:SS" (seconds rounded; outside 0..1e6 days "01/00/00 00:00:00")
//   Guid      "{6B29FC40-CA47-1067-B31D-00DD010662DA}"
//   Numeric   the scaled decimal, "-12.34"  Binary, OLE          the raw bytes
// Decimal points are always '.', whatever the C locale says. A calculated column's values have its result
// type's forms; a calculated boolean can be NULL.
class ColumnData
{
public:
    size_t size() const { return nulls_.size(); }
    bool isNull(size_t row) const { return nulls_[row] != 0; }
    std::string_view value(size_t row) const
    {
        return std::string_view(bytes_).substr(offsets_[row], offsets_[row + 1] - offsets_[row]);
    }
    const std::string &bytes() const { return bytes_; }
    const std::vector<uint32_t> &offsets() const { return offsets_; }

    void reserve(size_t rows, size_t bytes);
    void append(std::string_view value);
    void appendNull();
    // Appends a value written in place: room for at most `maxBytes`, then commitAppend(bytes written).
    // Lets the reader decode text straight into the buffer. Until shrinkToFit(), bytes() may run on
    // past the last value.
    char *beginAppend(size_t maxBytes);
    void commitAppend(size_t bytes);
    // Gives back spare capacity once a column is complete.
    void shrinkToFit();
    // Drops the last value: the reader took it to decide whether to keep its row, and does not.
    void removeLast();

private:
    std::string bytes_;
    std::vector<uint32_t> offsets_{0};
    std::vector<uint8_t> nulls_;
};

class TableData
{
public:
    std::string name;
    std::vector<ColumnInfo> columns;
    std::vector<ColumnData> data; // one per column, same order

    size_t rowCount() const { return data.empty() ? 0 : data.front().size(); }
    const ColumnData &column(size_t index) const { return data[index]; }
    // Column index by name without regard to ASCII letter case, or -1.
    int columnIndex(std::string_view name) const;
};

class Database
{
public:
    // `password` is UTF-8; empty means none given. A file with a password needs exactly that password
    // (letter case counts); a file without one opens whatever password is given.
    // open() reads pages from the file as tables are read, so the file stays open while the Database
    // lives; fromBytes() keeps the bytes instead.
    static std::unique_ptr<Database> open(const std::filesystem::path &path, std::string_view password,
                                          Error *error);
    static std::unique_ptr<Database> fromBytes(std::vector<uint8_t> bytes, std::string_view password,
                                               Error *error);
    virtual ~Database();

    virtual Format format() const = 0;
    // The version of the file open() opened, asked of the open file: what every read of this database
    // reads, whatever the path names by now. fromBytes(): `exists` false.
    virtual FileIdentity identity() const = 0;
    // User tables, in catalog order.
    virtual std::vector<std::string> tableNames() const = 0;
    // Table names match without regard to ASCII letter case, as in the database engine.
    virtual std::optional<TableData> readTable(std::string_view name, Error *error) const = 0;

    // The table's columns, without reading its rows.
    virtual std::optional<std::vector<ColumnInfo>> tableColumns(std::string_view name,
                                                                Error *error) const = 0;

    // The table a chunk at a time, for output that need not hold it whole: `sink` gets every column of
    // the next `chunkRows` rows (the last chunk may be shorter; a table without rows gives one empty
    // chunk), in table order, and returns false to stop early (then this returns false, `error` unset).
    virtual bool readTableInChunks(std::string_view name, size_t chunkRows,
                                   const std::function<bool(const TableData &)> &sink,
                                   Error *error) const = 0;

    // Only the rows whose value in `column` passes `keep` (the value as readTable() gives it, and whether
    // it is NULL), with every column. The other columns are decoded for the kept rows only.
    //   readMatchingRows("data", "SMD_code", [](std::string_view v, bool null) { return !null && v == "1A";
    //   })
    virtual std::optional<TableData>
    readMatchingRows(std::string_view name, std::string_view column,
                     const std::function<bool(std::string_view value, bool isNull)> &keep,
                     Error *error) const = 0;

    // Only the named columns (matched as columnIndex matches, in the order given) of every row, and where
    // each row lies, so that the other columns of chosen rows can be read later with readRowsAt():
    //   readColumns("data", {"SMD_code"}, &locations) -> one column; locations.size() == its rows
    virtual std::optional<TableData> readColumns(std::string_view name,
                                                 const std::vector<std::string> &columns,
                                                 std::vector<uint32_t> *locations, Error *error) const = 0;
    // Every column of the rows at `locations`, in that order. The locations must come from readColumns
    // on this same file; others are reported as damage.
    virtual std::optional<TableData> readRowsAt(std::string_view name, const std::vector<uint32_t> &locations,
                                                Error *error) const = 0;
};

} // namespace adb
