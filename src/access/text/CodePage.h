// Jet3 text in the Windows code pages, decoded with the C library's iconv: the double-byte 936 (Simplified
// Chinese, GBK), 950 (Traditional Chinese, Big5), 932 (Japanese, Shift JIS) and 949 (Korean, UHC) value by
// value, the single-byte ones (874, 1250 to 1258) once into a table of their upper halves.
//
//   doubleByteToUtf8(936, "X\xC8\xFD", 3, out)      -> "X三"
//   doubleByteToUtf8(936, "\xCC\xF9\xC6", 3, out)   -> "贴\uFFFD"  (the value ends inside a character)
//   doubleByteToUtf8(936, "\x81\x20", 2, out)       -> "\uFFFD "   (no such character; the space is kept)
#pragma once

#include <array>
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

// The characters of the bytes 0x80..0xFF of a single-byte code page, each byte decoded alone; U+FFFD for a
// byte the page leaves undefined (or all of them, where the C library lacks the page).
std::array<char32_t, 128> singleByteUpperHalf(uint16_t codePage);

} // namespace adb::text
