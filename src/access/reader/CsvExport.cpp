/*
 * Turns a decoded table into CSV text by appending to a caller's string. exportCsv() reserves room
 * and then calls the header and row functions, the same two a chunked export calls itself, so both
 * routes write the same form. Neither function keeps state between calls: the header must come
 * first and once, and each chunk's rows follow in order.
 */
#include "access/reader/CsvExport.h"

namespace adb {

bool isQuotedInCsv(ColumnType type)
{
    switch (type) {
    case ColumnType::Bool:
    case ColumnType::Byte:
    case ColumnType::Int16:
    case ColumnType::Int32:
    case ColumnType::Money:
    case ColumnType::Float:
    case ColumnType::Double:
    case ColumnType::Numeric:
    case ColumnType::Complex:
        return false;
    default:
        // Text, memo, dates, binary, OLE, GUIDs; and the raw bytes of types this reader does not know
        // (mdb-export prints those as nothing), which could hold commas and line breaks.
        return true;
    }
}

void appendCsvHeader(const std::vector<ColumnInfo> &columns, std::string &out)
{
    for (size_t c = 0; c < columns.size(); ++c) {
        if (c)
            out += ',';
        out += columns[c].name;
    }
    out += '\n';
}

void appendCsvRows(const TableData &table, std::string &out)
{
    std::vector<bool> quoted;
    for (const ColumnInfo &info : table.columns)
        quoted.push_back(isQuotedInCsv(info.type));
    const size_t rows = table.rowCount();
    // Keeps quoted[c] and table.data[c] both in range if the two vectors differ in length.
    const size_t columns = std::min(table.columns.size(), table.data.size());
    for (size_t r = 0; r < rows; ++r) {
        for (size_t c = 0; c < columns; ++c) {
            if (c)
                out += ',';
            const ColumnData &column = table.data[c];
            if (column.isNull(r))
                continue;
            std::string_view value = column.value(r);
            if (!quoted[c]) {
                out += value;
                continue;
            }
            out += '"';
            size_t from = 0;
            // Each pass copies up to and including a quote, then adds a second one. For x "y" the
            // quotes are at 2 and 4, and nothing is left for the final append.
            for (size_t quote = value.find('"'); quote != std::string_view::npos;
                 quote = value.find('"', quote + 1)) {
                out.append(value.substr(from, quote + 1 - from));
                out += '"';
                from = quote + 1;
            }
            out.append(value.substr(from));
            out += '"';
        }
        out += '\n';
    }
}

std::string exportCsv(const TableData &table)
{
    std::string out;
    size_t estimate = 0;
    // Three bytes a value cover its separator and two quotes; doubled inner quotes may exceed
    // this, and the string then grows.
    for (const ColumnData &column : table.data)
        estimate += column.bytes().size() + column.size() * 3;
    out.reserve(estimate + 256);
    appendCsvHeader(table.columns, out);
    appendCsvRows(table, out);
    return out;
}

} // namespace adb
