#include "CodePage.h"

#include <cerrno>
#include <iconv.h>
#include <string>

namespace adb::text {
namespace {

// Names that glibc and GNU libiconv both know.
constexpr struct
{
    uint16_t id;
    const char *iconvName;
} doubleByteCodePages[] = {{932, "CP932"}, {936, "CP936"}, {949, "CP949"}, {950, "CP950"}};
constexpr size_t codePageCount = sizeof doubleByteCodePages / sizeof doubleByteCodePages[0];

const iconv_t noConverter = iconv_t(-1);

// Opening a converter loads a module, so it happens once per code page and thread, not per value. A
// converter is never shared between threads: every conversion changes its state.
class Converters
{
public:
    Converters()
    {
        for (iconv_t &converter : converters_)
            converter = noConverter;
    }
    ~Converters()
    {
        for (iconv_t converter : converters_) {
            if (converter != noConverter)
                iconv_close(converter);
        }
    }
    Converters(const Converters &) = delete;
    Converters &operator=(const Converters &) = delete;

    // noConverter when the C library lacks it.
    iconv_t forCodePage(uint16_t codePage)
    {
        for (size_t i = 0; i < codePageCount; ++i) {
            if (doubleByteCodePages[i].id != codePage)
                continue;
            if (!tried_[i]) {
                tried_[i] = true;
                converters_[i] = iconv_open("UTF-8", doubleByteCodePages[i].iconvName);
            }
            return converters_[i];
        }
        return noConverter;
    }

private:
    iconv_t converters_[codePageCount];
    bool tried_[codePageCount] = {};
};

char *putReplacement(char *out)
{
    *out++ = char(0xEF);
    *out++ = char(0xBF);
    *out++ = char(0xBD);
    return out;
}

} // namespace

std::array<char32_t, 128> singleByteUpperHalf(uint16_t codePage)
{
    std::array<char32_t, 128> upper;
    upper.fill(0xFFFD);
    const std::string name = "CP" + std::to_string(codePage);
    const iconv_t converter = iconv_open("UTF-32LE", name.c_str());
    if (converter == noConverter)
        return upper;
    for (size_t k = 0; k < upper.size(); ++k) {
        char byte = char(0x80 + k);
        unsigned char decoded[8];
        char *from = &byte;
        size_t fromLeft = 1;
        char *to = reinterpret_cast<char *>(decoded);
        size_t room = sizeof decoded;
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // The second call hands out a character the converter held back for a combining mark to follow.
        if (iconv(converter, &from, &fromLeft, &to, &room) == size_t(-1) ||
            iconv(converter, nullptr, nullptr, &to, &room) == size_t(-1) || sizeof decoded - room != 4)
            continue;
        upper[k] = char32_t(decoded[0] | decoded[1] << 8 | decoded[2] << 16 | decoded[3] << 24);
    }
    iconv_close(converter);
    return upper;
}

size_t doubleByteToUtf8(uint16_t codePage, const uint8_t *in, size_t bytes, char *out)
{
    char *const start = out;
    // Bytes below 0x80 are ASCII in these code pages and never start a double-byte character. Most values
    // (marking codes) are all ASCII: they skip iconv's cost per call.
    size_t i = 0;
    while (i < bytes && in[i] < 0x80)
        *out++ = char(in[i++]);
    if (i == bytes)
        return bytes;

    thread_local Converters converters;
    iconv_t converter = converters.forCodePage(codePage);
    if (converter == noConverter) {
        // Without the C library's converter, replacement characters say more than a wrong code page would.
        for (; i < bytes; ++i) {
            if (in[i] < 0x80)
                *out++ = char(in[i]);
            else
                out = putReplacement(out);
        }
        return size_t(out - start);
    }

    iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh state for every value
    char *from = const_cast<char *>(reinterpret_cast<const char *>(in + i));
    size_t fromLeft = bytes - i;
    size_t room = fromLeft * 3;
    while (fromLeft > 0) {
        if (iconv(converter, &from, &fromLeft, &out, &room) != size_t(-1))
            break;
        const int error = errno;
        // E2BIG cannot happen (no character of these code pages takes more than 3 bytes per byte in
        // UTF-8), but the output must stay within its bound whatever iconv does.
        if (error == E2BIG || room < 3)
            break;
        out = putReplacement(out);
        room -= 3;
        if (error != EILSEQ)
            break; // EINVAL: the value ends inside a double-byte character
        // Only the first byte is passed over: a second byte in the ASCII range is a character of its own.
        ++from;
        --fromLeft;
    }
    return size_t(out - start);
}

} // namespace adb::text
