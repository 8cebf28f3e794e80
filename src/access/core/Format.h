// The format's fixed values that the reader and the writer share: page types, the owner of long-value
// pages, a column descriptor's extra flags, and the headers in front of long and calculated values. The
// column type codes are in ColumnType.h.
#pragma once

#include <cstddef>
#include <cstdint>

namespace adb {

// The first byte of every page after the header page.
constexpr uint8_t pageTypeData = 0x01;
constexpr uint8_t pageTypeDefinition = 0x02;
constexpr uint8_t pageTypeUsageMap = 0x05;

// Owner of the data pages that hold long values ("LVAL"), where a table's data pages name its definition
// page.
constexpr uint32_t longValueOwner = 0x4C41564C;
// A memo or OLE value in its row: u24 length and flags, where its long-value rows are, then inline bytes.
constexpr size_t longValueHeader = 12;

// A column descriptor's extra flags (Jet4 and later).
constexpr uint8_t columnFlagCompressedText = 0x01;
constexpr uint8_t columnFlagCalculated = 0xC0; // Access 2010 and later

// A calculated column's stored value: a header holding the value's u32 length at byte 16, the value, then
// a few bytes (the writer writes 3).
constexpr size_t calculatedLengthAt = 16;
constexpr size_t calculatedHeader = 20;
constexpr size_t calculatedTrailer = 3;

} // namespace adb
