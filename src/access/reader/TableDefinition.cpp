// A table's definition: its row count, usage map and columns (type, position in a row, name), read
// from its definition page and any continuation pages.
#include "ReaderInternal.h"

#include <algorithm>

namespace adb::detail {

namespace {

// A bound no real file comes near; it keeps a damaged file from making us allocate forever.
constexpr size_t maxColumns = 4096;
// Extended column flags: a calculated column (ACE files of Access 2010 and later).

} // namespace

// A table definition may continue on further pages: their bytes after the 8-byte page header follow
// the first page's bytes.
bool Reader::readDefinition(uint32_t firstPage, TableDef &table, Error *error)
{
    const PageLayout &l = info_.layout;
    std::vector<uint8_t> def;
    uint32_t current = firstPage;
    std::vector<bool> seen(info_.pageCount, false);
    while (true) {
        const uint8_t *p = page(current, error).data();
        if (!p)
            return false;
        if (p[0] != pageTypeDefinition)
            return damaged(error, current, "expected a table definition");
        if (seen[current])
            return damaged(error, current, "the table definition's pages form a loop");
        seen[current] = true;
        if (def.empty())
            def.assign(p, p + l.pageSize);
        else
            def.insert(def.end(), p + 8, p + l.pageSize);
        uint32_t next = get32(p + 4);
        if (next == 0)
            break;
        current = next;
    }

    const uint32_t pg = firstPage;
    if (def.size() < l.columnsStart)
        return damaged(error, pg, "the table definition is cut short");
    table.page = firstPage;
    table.rowCount = get32(&def[l.rowsOffset]);
    table.varColumnCount = get16(&def[l.varColumnsOffset]);
    size_t columnCount = get16(&def[l.columnsOffset]);
    size_t realIndexes = get32(&def[l.realIndexesOffset]);
    table.usageMap = get32(&def[l.usageMapOffset]);
    if (columnCount > maxColumns)
        return damaged(error, pg,
                       "the table definition declares " + std::to_string(columnCount) + " columns");

    size_t pos = l.columnsStart;
    if (realIndexes > def.size() / l.realIndexEntry)
        return damaged(error, pg, "the table definition declares too many indexes");
    pos += realIndexes * l.realIndexEntry;
    if (pos + columnCount * l.columnEntry > def.size())
        return damaged(error, pg, "the column descriptors run past the table definition");

    table.columns.resize(columnCount);
    for (size_t i = 0; i < columnCount; ++i) {
        const uint8_t *c = &def[pos + i * l.columnEntry];
        ColumnDef &col = table.columns[i];
        col.type = c[0];
        col.number = get16(c + l.columnNumber);
        col.varIndex = get16(c + l.columnVarIndex);
        col.scale = c[l.columnScale + 1];
        col.fixed = (c[l.columnFlags] & 0x01) != 0;
        col.fixedOffset = get16(c + l.columnFixedOffset);
        col.length = get16(c + l.columnLength);
        col.calculated = info_.format == Format::Ace && (c[l.columnExtFlags] & columnFlagCalculated) != 0;
        col.resultType = col.type;
    }
    pos += columnCount * l.columnEntry;

    for (size_t i = 0; i < columnCount; ++i) {
        size_t nameLength;
        if (l.jet3) {
            if (pos + 1 > def.size())
                return damaged(error, pg, "the column names run past the table definition");
            nameLength = def[pos];
            pos += 1;
        } else {
            if (pos + 2 > def.size())
                return damaged(error, pg, "the column names run past the table definition");
            nameLength = get16(&def[pos]);
            pos += 2;
        }
        if (pos + nameLength > def.size())
            return damaged(error, pg, "the column names run past the table definition");
        table.columns[i].name = textToUtf8(info_, &def[pos], nameLength);
        pos += nameLength;
    }
    std::stable_sort(table.columns.begin(), table.columns.end(),
                     [](const ColumnDef &a, const ColumnDef &b) { return a.number < b.number; });
    return true;
}

} // namespace adb::detail
