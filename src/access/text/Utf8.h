// UTF-8 and UTF-16, both ways: the one place of the program that encodes and decodes them. The decoder is
// strict: overlong forms, UTF-16 surrogates (U+D800..U+DFFF), code points above U+10FFFF, stray
// continuation bytes and sequences cut short are all invalid. Callers decide what an invalid byte becomes
// (U+FFFD, a raw-byte marker, an error).
//
//   decode("\xE5\xAF\x86", pos = 0)  -> U+5BC6, pos 3
//   decode("\xC0\xAF", pos = 0)      -> kInvalid, pos 1     (overlong '/')
//   decode("\xED\xA0\x80", pos = 0)  -> kInvalid, pos 1     (a surrogate)
//   firstInvalid("ab\xE5\xAF")       -> 2                   (truncated at the end)
//   encode(U+20AC, out)              -> 3, out "\xE2\x82\xAC"
//   toUtf16("a\xFF")                 -> u"a\uFFFD";   toUtf16Strict("a\xFF", units) -> false
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace adb::utf8 {

// Never a code point.
inline constexpr char32_t kInvalid = 0xFFFFFFFF;

// The code point starting at text[pos] (pos < text.size()); advances pos past it, or by one byte when the
// bytes there are not a well-formed sequence. Inline: the search decodes every non-ASCII character with it.
inline char32_t decode(std::string_view text, size_t &pos)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    if (lead < 0x80) {
        ++pos;
        return lead;
    }
    size_t extra;
    char32_t c;
    char32_t minimum;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, c = lead & 0x07, minimum = 0x10000;
    } else {
        ++pos;
        return kInvalid;
    }
    if (text.size() - pos <= extra) {
        ++pos;
        return kInvalid;
    }
    for (size_t k = 1; k <= extra; ++k) {
        const unsigned char next = byte(pos + k);
        if ((next & 0xC0) != 0x80) {
            ++pos;
            return kInvalid;
        }
        c = (c << 6) | (next & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        ++pos;
        return kInvalid;
    }
    pos += extra + 1;
    return c;
}

// Writes code point `c` (at most U+10FFFF) as 1 to 4 bytes at `out`; returns how many.
inline size_t encode(char32_t c, char *out)
{
    if (c < 0x80) {
        out[0] = char(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = char(0xC0 | (c >> 6));
        out[1] = char(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = char(0xE0 | (c >> 12));
        out[1] = char(0x80 | ((c >> 6) & 0x3F));
        out[2] = char(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = char(0xF0 | (c >> 18));
    out[1] = char(0x80 | ((c >> 12) & 0x3F));
    out[2] = char(0x80 | ((c >> 6) & 0x3F));
    out[3] = char(0x80 | (c & 0x3F));
    return 4;
}

inline void append(char32_t c, std::string &out)
{
    char bytes[4];
    out.append(bytes, encode(c, bytes));
}

// Code point `c` as UTF-16: one unit, or a surrogate pair from U+10000 on. Returns how many units.
inline size_t toUtf16Units(char32_t c, char16_t units[2])
{
    if (c < 0x10000) {
        units[0] = char16_t(c);
        return 1;
    }
    c -= 0x10000;
    units[0] = char16_t(0xD800 + (c >> 10));
    units[1] = char16_t(0xDC00 + (c & 0x3FF));
    return 2;
}

// Offset of the first byte that does not start a well-formed sequence, or npos when all of `text` is valid.
size_t firstInvalid(std::string_view text);

// UTF-16 code units of `text`; each invalid byte becomes U+FFFD.
std::u16string toUtf16(std::string_view text);
// UTF-16 units of text known to be valid (a four-byte sequence is two units).
size_t utf16Length(std::string_view validText);
// As toUtf16, for text that must be valid: false (and `units` unspecified) at the first invalid byte.
bool toUtf16Strict(std::string_view text, std::u16string &units);

} // namespace adb::utf8
