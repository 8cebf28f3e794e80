/*
 * Fills data pages from the end downwards, builds inline usage-map bitmaps and applies RC4 to a
 * page in place. RowPage takes its page from FilePages and updates the header's row count and free
 * space on each add.
 */
#include "WriterInternal.h"

#include "access/crypto/Rc4.h"

namespace adb::writer {

RowPage::RowPage(FilePages &store, const uint8_t owner[4]) : store_(store)
{
    number_ = store.add();
    uint8_t *p = store.page(number_);
    p[0] = pageTypeData;
    p[1] = 0x01;
    std::memcpy(p + 4, owner, 4);
}

uint16_t RowPage::add(const uint8_t *row, size_t length)
{
    uint8_t *p = store_.page(number_);
    top_ -= length;
    std::memcpy(p + top_, row, length);
    put16(p, DataPageHeader + 2 * size_t(rows_), uint32_t(top_));
    ++rows_;
    put16(p, 12, rows_);
    put16(p, 2, uint32_t(top_ - DataPageHeader - 2 * size_t(rows_)));
    return uint16_t(rows_ - 1);
}

std::vector<uint8_t> usageMapType0(uint32_t firstPage, const std::vector<uint32_t> &pages)
{
    std::vector<uint8_t> map(1 + 4 + Type0MapPages / 8, 0);
    put32(map.data(), 1, firstPage);
    for (uint32_t page : pages) {
        // Holds for firstPage to firstPage + 511 only; firstPage + 10 sets bit 2 of map byte 6.
        const uint32_t bit = page - firstPage;
        map[5 + bit / 8] |= uint8_t(1u << (bit % 8));
    }
    return map;
}

void encodePage(uint8_t *page, uint32_t number, uint32_t pageKey)
{
    uint8_t key[4];
    jetPageKey(pageKey, number, key);
    rc4Apply(key, 4, page, PageSize);
}

} // namespace adb::writer
