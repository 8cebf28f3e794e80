// Text forms of the non-text column types, chosen so that `mdb-export`'s default CSV can be reproduced
// from them. Each writes into `out` (at least `maxRendered` bytes) and returns the length written.
//
//   renderMoney(35000)                   -> "3.5000"
//   renderDouble(444.555)                -> "444.555"          (printf "%.16g")
//   renderFloat(1.5f)                    -> "1.5"              (printf "%.8g")
//   renderDate(29932.0)                  -> "12/12/81 00:00:00" (days since 1899-12-30)
//   renderGuid(bytes)                    -> "{6B29FC40-CA47-1067-B31D-00DD010662DA}"
//   renderNumeric(bytes, scale 2)        -> "-12.34"
#pragma once

#include <cstddef>
#include <cstdint>

namespace adb::render {

constexpr size_t maxRendered = 64;

size_t renderUnsigned(uint64_t value, char *out);
size_t renderSigned(int64_t value, char *out);
// Currency: a 64-bit count of 1/10000 units, always with four decimals.
size_t renderMoney(int64_t value, char *out);
size_t renderFloat(float value, char *out);
size_t renderDouble(double value, char *out);
// MM/DD/YY HH:MM:SS, seconds rounded; a value outside 0..1,000,000 days reads "01/00/00 00:00:00"
// as in mdb-export.
size_t renderDate(double days, char *out);
// 16 stored bytes: three little-endian groups, then eight bytes in order.
size_t renderGuid(const uint8_t *bytes, char *out);
// 17 stored bytes: sign byte (0x80 negative), then a 128-bit magnitude as four little-endian 32-bit
// words, most significant first; `scale` digits after the decimal point.
size_t renderNumeric(const uint8_t *bytes, unsigned scale, char *out);

} // namespace adb::render
