// Jet3 text in the double-byte Windows code pages, decoded with the C library's iconv: 936 (Simplified
// Chinese, GBK), 950 (Traditional Chinese, Big5), 932 (Japanese, Shift JIS) and 949 (Korean, UHC).
//
//   doubleByteToUtf8(936, "X\xC8\xFD", 3, out)      -> "X三"
//   doubleByteToUtf8(936, "\xCC\xF9\xC6", 3, out)   -> "贴\uFFFD"  (the value ends inside a character)
//   doubleByteToUtf8(936, "\x81\x20", 2, out)       -> "\uFFFD "   (no such character; the space is kept)
#pragma once

#include <cstddef>
#include <cstdint>

namespace adb::text {

constexpr bool isDoubleByteCodePage(uint16_t codePage)
{
    return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950;
}

// Writes at most 3 bytes per input byte. A byte sequence the code page does not define becomes U+FFFD
// and decoding goes on with the next byte. Safe to call from several threads at once.
size_t doubleByteToUtf8(uint16_t codePage, const uint8_t *in, size_t bytes, char *out);

} // namespace adb::text
