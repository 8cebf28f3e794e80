// Builds a whole file in memory, page by page; TableWriter.cpp writes each table, FileBuilder.cpp the rest.
#pragma once

#include "WriterInternal.h"

#include <array>

namespace adb::writer {

struct PlacedTable
{
    std::string name; // UTF-8, as given
    std::u16string name16;
    uint32_t definitionPage = 0;
    uint32_t mapPage = 0;
    std::vector<uint32_t> dataPages;
    std::vector<uint8_t> properties; // its catalog row's LvProp; empty: none
};

// What a table's columns are to be, settled before its first row is written.
struct TablePlan
{
    std::vector<std::u16string> names;
    std::vector<ColumnType> result; // a calculated column's result type; Text for the others
    std::vector<bool> isCalculated;
    std::vector<bool> memo;
    size_t overhead = 0; // a row's bytes besides its values

    size_t columns() const { return names.size(); }
};

// One row on its way to a page, kept between rows so that its buffers are allocated once.
struct RowScratch
{
    std::vector<uint8_t> values; // this row's encoded values, back to back
    std::vector<size_t> start;   // value c is values[start[c], start[c + 1])
    std::vector<uint8_t> bytes;  // the row as stored
    std::vector<bool> inlineMemo;
    std::vector<std::array<uint8_t, longValueHeader>> memoHeaders;
    std::u16string units;
};

class FileBuilder
{
public:
    explicit FileBuilder(Error *error) : error_(error) {}

    bool build(const std::vector<WriteTable> &tables, const WriteOptions &options);
    FilePages &pages() { return store_; }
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
    // The parts of writeTable (TableWriter.cpp).
    bool planColumns(const WriteTable &table, TablePlan &plan);
    bool planCalculated(const WriteTable &table, TablePlan &plan, PlacedTable &placed);
    bool planMemos(const WriteTable &table, TablePlan &plan);
    void reserveDefinition(const WriteTable &table, const TablePlan &plan, PlacedTable &placed);
    bool writeRows(const WriteTable &table, const TablePlan &plan, PlacedTable &placed);
    bool encodeValues(const WriteTable &table, const TablePlan &plan, size_t r, RowScratch &row,
                      size_t &size);
    bool moveMemosOut(const WriteTable &table, const TablePlan &plan, size_t r, RowScratch &row,
                      size_t &size);
    bool writeLongValue(const uint8_t *data, size_t length, uint8_t header[longValueHeader]);
    void writeUsageMaps(const PlacedTable &table, uint32_t mapPage);
    void writeCatalog(const std::vector<PlacedTable> &tables);
    void writeHeader(const std::u16string &password);

    Error *error_;
    bool ace_ = false; // calculated columns need ACE
    FilePages store_;
    std::unique_ptr<RowPage> longValues_;
    uint32_t pageKey_ = 0;
};

} // namespace adb::writer
