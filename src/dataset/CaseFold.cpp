#include "CaseFold.h"

#include "access/text/AsciiCase.h"
#include "access/text/Utf8.h"

#include <QChar>

namespace dataset {

char32_t foldCodePoint(char32_t c)
{
    if (c < 0x80)
        return adb::text::asciiLower(c);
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
    if (c >= kRawByteBase)
        out.push_back(static_cast<char>(c - kRawByteBase));
    else
        adb::utf8::append(c, out);
}

void appendFolded(std::string_view text, std::string &out)
{
    size_t pos = 0;
    while (pos < text.size()) {
        const unsigned char b = static_cast<unsigned char>(text[pos]);
        if (b < 0x80) {
            // Most component data is ASCII: no decoding for it.
            out.push_back(static_cast<char>(adb::text::asciiLower(b)));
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
