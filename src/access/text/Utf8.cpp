/*
 * Whole-string passes over UTF-8 text. The checking and converting loops let decode move the
 * position, so after an invalid byte they either stop or go on one byte later.
 */
#include "access/text/Utf8.h"

namespace adb::utf8 {

size_t firstInvalid(std::string_view text)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t start = pos;
        if (decode(text, pos) == kInvalid)
            return start;
    }
    return std::string_view::npos;
}

std::u16string toUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    size_t pos = 0;
    char16_t units[2];
    while (pos < text.size()) {
        const char32_t c = decode(text, pos);
        out.append(units, toUtf16Units(c == kInvalid ? U'\xFFFD' : c, units));
    }
    return out;
}

size_t utf16Length(std::string_view validText)
{
    size_t n = 0;
    for (unsigned char c : validText) {
        // Counts lead bytes and skips continuation bytes: E2 82 AC adds 1, F0 9F 98 80 adds 2.
        if ((c & 0xC0) != 0x80)
            n += (c >= 0xF0) ? 2 : 1;
    }
    return n;
}

bool toUtf16Strict(std::string_view text, std::u16string &units)
{
    // Even a four-byte sequence gives just two units, so the direct writes below stay inside the
    // string.
    units.resize(text.size()); // never more units than bytes
    char16_t *out = units.data();
    size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = decode(text, pos);
        if (c == kInvalid)
            return false;
        out += toUtf16Units(c, out);
    }
    units.resize(size_t(out - units.data()));
    return true;
}

} // namespace adb::utf8
