#include "WriterInternal.h"

#include <algorithm>

namespace adb::writer {

std::vector<uint8_t> tableDefinition(uint8_t tableType, uint32_t rowCount,
                                     const std::vector<ColumnDescriptor> &columns)
{
    std::vector<uint8_t> d(63, 0);
    d[0] = pageTypeDefinition;
    d[1] = 0x01;
    put32(d.data(), 12, ColumnStamp);
    put32(d.data(), 16, rowCount);
    put32(d.data(), 24, 1); // next autonumber
    d[40] = tableType;
    uint16_t variable = 0;
    for (const ColumnDescriptor &c : columns)
        variable += (c.flags & 0x01) ? 0 : 1;
    put16(d.data(), 41, uint32_t(columns.size()));
    put16(d.data(), 43, variable);
    put16(d.data(), 45, uint32_t(columns.size()));
    // indexes (47, 51): none; usage maps (55, 59) are set once their rows are placed
    for (size_t i = 0; i < columns.size(); ++i) {
        const ColumnDescriptor &c = columns[i];
        uint8_t e[25] = {};
        e[0] = uint8_t(c.type);
        put32(e, 1, ColumnStamp);
        put16(e, 5, uint32_t(i));
        put16(e, 7, c.varIndex);
        put16(e, 9, uint32_t(i));
        if (c.type == ColumnType::Text || c.type == ColumnType::Memo) {
            put16(e, 11, SortGeneral);
            e[16] = columnFlagCompressedText;
        }
        if (c.calculated)
            e[16] = columnFlagCalculated;
        e[15] = c.flags;
        put16(e, 21, c.fixedOffset);
        put16(e, 23, c.length);
        d.insert(d.end(), e, e + 25);
    }
    for (const ColumnDescriptor &c : columns)
        appendName(c.name, d);
    d.push_back(0xFF);
    d.push_back(0xFF);
    put32(d.data(), 8, uint32_t(d.size() - 8));
    return d;
}

// Readers take the definition as one stream: the whole first page, then each continuation page from byte 8.
// mdbtools moves to the next page as soon as a field ends on a page's last byte; a definition ending there
// would send it to page 0, so one byte after the end marker keeps it on the page.
namespace {

bool endsOnPageEnd(size_t bytes)
{
    return bytes == PageSize || (bytes > PageSize && (bytes - PageSize) % (PageSize - 8) == 0);
}

} // namespace

uint32_t definitionPageCount(size_t bytes)
{
    constexpr size_t next = PageSize - 8;
    bytes += endsOnPageEnd(bytes) ? 1 : 0;
    return bytes <= PageSize ? 1 : 1 + uint32_t((bytes - PageSize + next - 1) / next);
}

void placeDefinition(FilePages &store, std::vector<uint8_t> def, uint32_t firstPage, uint32_t pageCount)
{
    if (endsOnPageEnd(def.size()))
        def.push_back(0);
    size_t at = 0;
    for (uint32_t k = 0; k < pageCount; ++k) {
        uint8_t *p = store.page(firstPage + k);
        size_t used;
        if (k == 0) {
            used = std::min(def.size(), PageSize);
            std::memcpy(p, def.data(), used);
            at = used;
        } else {
            p[0] = pageTypeDefinition;
            p[1] = 0x01;
            const size_t piece = std::min(def.size() - at, PageSize - 8);
            std::memcpy(p + 8, def.data() + at, piece);
            at += piece;
            used = 8 + piece;
        }
        put16(p, 2, uint32_t(PageSize - used));
        put32(p, 4, k + 1 < pageCount ? firstPage + k + 1 : 0);
    }
}

} // namespace adb::writer
