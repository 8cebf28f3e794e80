// The scans behind CachedTable::filter and the folded copy of a column they scan; private to the data
// sets.
#pragma once

#include "CachedTable.h"

#include "access/reader/MemoryHint.h"

#include <memory>
#include <string_view>
#include <vector>

namespace dataset {

// A buffer of a million rows' worth: reserved at once, on large pages where the system has them (one
// page fault per 4 KiB would otherwise cost as much as filling it).
template <typename Buffer> void reserveLarge(Buffer &buffer, size_t count)
{
    buffer.reserve(count);
    adb::adviseLargePages(buffer.data(), buffer.capacity() * sizeof(*buffer.data()));
}

// The column's values folded with foldUtf8 into one buffer (NULL as empty).
std::unique_ptr<FoldedColumn> foldColumn(const adb::ColumnData &column);

// Rows whose folded value equals `needle` (`whole`) or starts with it, from the folded column when there
// is one, else from the values themselves: a value is folded only when it holds a byte outside ASCII,
// which spares a first search the fold of the whole column.
void scanStart(const adb::ColumnData &values, const FoldedColumn *folded, std::string_view needle, bool whole,
               std::vector<uint32_t> &rows);

// Whether every byte is below 0x80.
bool isAscii(std::string_view text);

// What scanContainsRaw needs of the column, made once.
RawScanAid makeRawScanAid(const adb::ColumnData &values);

// All rows whose non-NULL folded value contains `needle`, ascending. `needle` must not be empty.
void scanContains(const FoldedColumn &folded, const adb::ColumnData &column, std::string_view needle,
                  std::vector<uint32_t> &rows);

// scanContains on the values as read, for a column not folded yet and an ASCII needle: folding a large
// column costs a first search more than the scan itself. ASCII folds byte for byte, and of all other
// characters only U+017F (long s) and U+212A (Kelvin sign) fold into ASCII; so the needle is looked for
// with ASCII letter case ignored, and only values holding one of those two are folded, one at a time.
void scanContainsRaw(const adb::ColumnData &values, const RawScanAid &aid, std::string_view needle,
                     std::vector<uint32_t> &rows);

} // namespace dataset
