// The one UTF-8 decoder of the program, strict: overlong forms, UTF-16 surrogates (U+D800..U+DFFF), code
// points above U+10FFFF, stray continuation bytes and sequences cut short are all invalid. Callers decide
// what an invalid byte becomes (U+FFFD, a raw-byte marker, an error).
//
//   decode("\xE5\xAF\x86", pos = 0)  -> U+5BC6, pos 3
//   decode("\xC0\xAF", pos = 0)      -> kInvalid, pos 1     (overlong '/')
//   decode("\xED\xA0\x80", pos = 0)  -> kInvalid, pos 1     (a surrogate)
//   firstInvalid("ab\xE5\xAF")       -> 2                   (truncated at the end)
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

// Offset of the first byte that does not start a well-formed sequence, or npos when all of `text` is valid.
size_t firstInvalid(std::string_view text);

// UTF-16 code units of `text`; each invalid byte becomes U+FFFD.
std::u16string toUtf16(std::string_view text);

} // namespace adb::utf8
