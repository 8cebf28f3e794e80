// Long values: memo and OLE values, kept inline in their row, in one long-value row of their own, or in
// a chain of them.
#include "ReaderInternal.h"

namespace adb::detail {

bool RowClaims::claim(uint32_t pointer)
{
    if (bits_.empty())
        bits_.resize(size_t(pageCount_) * 4);
    const size_t bit = pointer; // page << 8 | row: 256 bits, four words, a page
    uint64_t &word = bits_[bit / 64];
    const uint64_t mask = uint64_t(1) << (bit % 64);
    if (word & mask)
        return false;
    word |= mask;
    return true;
}

// A row a long value names: live, on a page of long values, and not yet part of another value.
bool Reader::readLongValueRow(uint32_t pointer, uint32_t referringPage, RowClaims &claims, RowLocation &row,
                              Error *error)
{
    if (!resolveRow(pointer, referringPage, row, error))
        return false;
    const uint32_t pg = pointer >> 8;
    if (row.flags & rowDeleted)
        return damaged(error, pg,
                       "a long value from page " + std::to_string(referringPage) + " names a deleted row");
    if (get32(row.page + 4) != longValueOwner)
        return damaged(error, pg,
                       "a long value from page " + std::to_string(referringPage) +
                           " names a row of a table, not of long values");
    if (!claims.claim(pointer))
        return damaged(error, pg, "a long-value row belongs to more than one value");
    return true;
}

// Memo and OLE values: inline after a 12-byte header, in one long-value row, or in a chain of them.
bool Reader::readLongValue(const Field &field, uint32_t pg, RowClaims &claims, const uint8_t *&data,
                           size_t &size, std::string &scratch, Error *error)
{
    if (field.size < longValueHeader)
        return damaged(error, pg,
                       "a memo or OLE value of " + std::to_string(field.size) +
                           " bytes, shorter than its 12-byte header");
    const uint32_t lengthAndFlags = get32(field.data);
    const uint32_t pointer = get32(field.data + 4);
    if (lengthAndFlags & 0x80000000u) {
        data = field.data + longValueHeader;
        size = field.size - longValueHeader;
        return true;
    }
    RowLocation row;
    if (lengthAndFlags & 0x40000000u) {
        if (!readLongValueRow(pointer, pg, claims, row, error))
            return false;
        data = row.page + row.start;
        size = row.end - row.start;
        return true;
    }
    const size_t total = lengthAndFlags & 0x3FFFFFFFu;
    if (total > info_.fileSize)
        return damaged(error, pg, "a long value claims " + std::to_string(total) + " bytes");
    if (total > maxLongValueBytes)
        return setError(error, ErrorKind::TooLarge,
                        "A memo or OLE value on page " + std::to_string(pg) + " holds " +
                            std::to_string(total) +
                            " bytes, more than the 16 MB an Access-format value holds.",
                        pg);
    scratch.clear();
    uint32_t next = pointer;
    uint32_t from = pg;
    while (next != 0) {
        if (!readLongValueRow(next, from, claims, row, error))
            return false;
        from = next >> 8;
        if (row.end - row.start < 4)
            return damaged(error, from, "a long-value chain row is shorter than its link");
        size_t chunk = row.end - row.start - 4;
        next = get32(row.page + row.start);
        // Every link adds bytes and the total is bounded, so a looping chain ends here.
        if (scratch.size() + chunk > total || (chunk == 0 && next != 0))
            return damaged(error, from, "a long-value chain is longer than its value");
        scratch.append(reinterpret_cast<const char *>(row.page + row.start + 4), chunk);
    }
    if (scratch.size() != total)
        return damaged(error, from, "a long-value chain ends early");
    data = reinterpret_cast<const uint8_t *>(scratch.data());
    size = scratch.size();
    return true;
}

} // namespace adb::detail
