/*
 * Validates UTF-8 and converts it to UTF-16, in both cases by stepping through the text with
 * decode, which advances at least one byte per call and so ends the loops.
 */
#include "Utf8.h"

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
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        char32_t c = decode(text, pos);
        if (c == kInvalid) {
            out.push_back(u'\xFFFD');
        } else if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(char16_t(0xD800 + (c >> 10)));
            out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(char16_t(c));
        }
    }
    return out;
}

} // namespace adb::utf8
