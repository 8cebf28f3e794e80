// What the reader and the writer accept, the same on 32-bit and 64-bit builds. Everything inside these
// limits fits the address space of a 32-bit process; a 64-bit build refuses what lies beyond them too
// (ErrorKind::TooLarge, one message each), so a file reads alike everywhere or fails alike everywhere.
#pragma once

#include <cstdint>

namespace adb {

// A database file: the format's own limit, 2 GB.
constexpr uint64_t maxFileBytes = uint64_t(2) << 30;
// A memo or OLE value as stored: the format's 24-bit length.
constexpr uint64_t maxLongValueBytes = 0xFFFFFF;
// A table once read: the bytes of its values (UTF-8, rendered numbers) plus, for each value, its offset
// and null flag.
constexpr uint64_t maxLoadedTableBytes = uint64_t(512) << 20;
constexpr uint64_t loadedBytesPerValue = sizeof(uint32_t) + sizeof(uint8_t);

} // namespace adb
