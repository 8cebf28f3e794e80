#include "CaseFold.h"

#include "access/text/Utf8.h"

#include <QChar>

namespace dataset {

char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    if (c >= kRawByteBase)
        return c;
    return QChar::toCaseFolded(c);
}

char32_t decodeUtf8(std::string_view text, size_t &pos)
{
    const size_t start = pos;
    const char32_t c = adb::utf8::decode(text, pos);
    return c == adb::utf8::kInvalid ? kRawByteBase + static_cast<unsigned char>(text[start]) : c;
}

void appendUtf8(char32_t c, std::string &out)
{
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c >= kRawByteBase) {
        out.push_back(static_cast<char>(c - kRawByteBase));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void appendFolded(std::string_view text, std::string &out)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            // Most component data is ASCII: no decoding for it.
            out.push_back(static_cast<char>((b >= 'A' && b <= 'Z') ? b + 32 : b));
            ++pos;
            continue;
        }
        appendUtf8(foldCodePoint(decodeUtf8(text, pos)), out);
    }
}

std::string foldUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    appendFolded(text, out);
    return out;
}

} // namespace dataset
