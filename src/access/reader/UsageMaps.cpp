// Usage maps: which pages hold a table's rows.
#include "ReaderInternal.h"

#include <algorithm>

namespace adb::detail {

// The pages that hold the table's rows, in file order, from its usage map: either a bitmap with a
// start page inside the map row (type 0), or a list of bitmap pages (type 1).
bool Reader::collectDataPages(const TableDef &table, std::vector<uint32_t> &pages, Error *error)
{
    RowLocation row;
    if (!resolveRow(table.usageMap, table.page, row, error))
        return false;
    // A copy: reading the bitmap pages below replaces the page the map row is on.
    const std::vector<uint8_t> mapRow(row.page + row.start, row.page + row.end);
    const uint8_t *map = mapRow.data();
    const size_t size = mapRow.size();
    const uint32_t mapPage = table.usageMap >> 8;
    if (size < 1)
        return damaged(error, mapPage, "the usage map is empty");

    auto addPage = [&](uint64_t number) {
        if (number > 0 && number < info_.pageCount)
            pages.push_back(uint32_t(number));
    };
    if (map[0] == 0) {
        if (size < 5)
            return damaged(error, mapPage, "the usage map is cut short");
        uint32_t first = get32(map + 1);
        for (size_t i = 0; i < (size - 5) * 8; ++i) {
            if (map[5 + i / 8] & (1u << (i % 8)))
                addPage(uint64_t(first) + i);
        }
    } else if (map[0] == 1) {
        const uint64_t bitsPerPage = uint64_t(info_.layout.pageSize - 4) * 8;
        for (size_t k = 0; k * 4 + 5 <= size; ++k) {
            if (k * bitsPerPage >= info_.pageCount)
                break;
            uint32_t bitmapPage = get32(map + 1 + k * 4);
            if (bitmapPage == 0)
                continue;
            const uint8_t *bitmap = page(bitmapPage, error).data();
            if (!bitmap)
                return false;
            if (bitmap[0] != pageTypeUsageMap)
                return damaged(error, bitmapPage, "expected a usage bitmap page");
            const uint64_t count = std::min<uint64_t>(bitsPerPage, info_.pageCount - k * bitsPerPage);
            for (uint64_t i = 0; i < count; ++i) {
                if (bitmap[4 + i / 8] & (1u << (i % 8)))
                    addPage(k * bitsPerPage + i);
            }
        }
    } else {
        return damaged(error, mapPage, "unknown usage map type " + std::to_string(map[0]));
    }
    // Pages beyond the file end are ignored above: maps are allocated in whole bitmaps and may reach
    // past the last page. Pages of other tables are skipped when read.
    return true;
}

} // namespace adb::detail
