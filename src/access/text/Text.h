// Text conversions of the Access-format reader: stored text to UTF-8, written straight into a caller's
// buffer so that loading a table allocates nothing per cell.
//
//   ucs2ToUtf8("h\0i\0", 4, out)            -> "hi"
//   jetTextToUtf8("\xFF\xFEhi", 4, out)      -> "hi"     (compressed form: one byte per character)
//   codePageToUtf8(1252, "\x80", 1, out)     -> "€"
//   codePageToUtf8(936, "\xD4\xAA", 2, out)  -> "元"
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace adb::text {

// Most UTF-8 bytes the conversions below write for `bytes` input bytes.
constexpr size_t maxUtf8ForJetText(size_t bytes)
{
    return bytes * 2;
}
constexpr size_t maxUtf8ForCodePage(size_t bytes)
{
    return bytes * 3;
}

// UCS-2LE (surrogate pairs joined; a lone surrogate becomes U+FFFD; an odd last byte is ignored).
// Returns the number of bytes written to `out`.
size_t ucs2ToUtf8(const uint8_t *in, size_t bytes, char *out);
// Jet4/ACE text: UCS-2LE, or the compressed form that starts FF FE.
size_t jetTextToUtf8(const uint8_t *in, size_t bytes, char *out);
// Jet3 text in a Windows code page: ten single-byte ones and the double-byte 936, 950, 932 and 949 (bytes
// they leave undefined become U+FFFD). Unknown code pages are read as Windows-1252.
size_t codePageToUtf8(uint16_t codePage, const uint8_t *in, size_t bytes, char *out);
bool isSupportedCodePage(uint16_t codePage);

} // namespace adb::text
