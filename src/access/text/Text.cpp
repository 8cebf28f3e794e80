#include "access/text/Text.h"

#include "CodePage.h"
#include "access/text/Utf8.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace adb::text {
namespace {

// The single-byte Windows code pages Jet3 files name, 1252 first: the one an unknown code page reads as.
constexpr uint16_t singleByteCodePages[] = {1252, 874, 1250, 1251, 1253, 1254, 1255, 1256, 1257, 1258};
constexpr size_t singleByteCount = sizeof singleByteCodePages / sizeof singleByteCodePages[0];

// Characters of the bytes 0x80..0xFF of each page, read once from the C library's converters.
const std::array<std::array<char32_t, 128>, singleByteCount> &upperHalves()
{
    static const auto halves = [] {
        std::array<std::array<char32_t, 128>, singleByteCount> built;
        for (size_t k = 0; k < singleByteCount; ++k)
            built[k] = singleByteUpperHalf(singleByteCodePages[k]);
        return built;
    }();
    return halves;
}

const std::array<char32_t, 128> &upperHalf(uint16_t id)
{
    for (size_t k = 0; k < singleByteCount; ++k) {
        if (singleByteCodePages[k] == id)
            return upperHalves()[k];
    }
    return upperHalves()[0];
}

inline size_t putUtf8(uint32_t c, char *out)
{
    return utf8::encode(char32_t(c), out);
}

inline uint64_t load64(const uint8_t *in)
{
    uint64_t word;
    std::memcpy(&word, in, 8);
    return word;
}

// Converts `units` UCS-2 code units; a high surrogate waiting for its partner is kept in `pending`
// so that a pair split by a compression toggle still joins.
size_t unitsToUtf8(const uint8_t *in, size_t units, char *out, uint32_t &pending)
{
    char *start = out;
    for (size_t i = 0; i < units; ++i) {
        // Four ASCII units at a time: text columns are mostly ASCII.
        while (!pending && i + 4 <= units) {
            const uint64_t word = load64(in + 2 * i);
            if (word & 0xFF80FF80FF80FF80u)
                break;
            for (size_t k = 0; k < 4; ++k)
                out[k] = char(in[2 * (i + k)]);
            out += 4;
            i += 4;
        }
        if (i == units)
            break;
        uint32_t c = uint32_t(in[2 * i]) | (uint32_t(in[2 * i + 1]) << 8);
        if (pending) {
            if (c >= 0xDC00 && c <= 0xDFFF) {
                out += putUtf8(0x10000 + ((pending - 0xD800) << 10) + (c - 0xDC00), out);
                pending = 0;
                continue;
            }
            out += putUtf8(0xFFFD, out);
            pending = 0;
        }
        if (c >= 0xD800 && c <= 0xDBFF) {
            pending = c;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            out += putUtf8(0xFFFD, out);
        } else if (c < 0x80) {
            *out++ = char(c);
        } else {
            out += putUtf8(c, out);
        }
    }
    return size_t(out - start);
}

} // namespace

size_t ucs2ToUtf8(const uint8_t *in, size_t bytes, char *out)
{
    uint32_t pending = 0;
    size_t n = unitsToUtf8(in, bytes / 2, out, pending);
    if (pending)
        n += putUtf8(0xFFFD, out + n);
    return n;
}

size_t jetTextToUtf8(const uint8_t *in, size_t bytes, char *out)
{
    if (bytes < 2 || in[0] != 0xFF || in[1] != 0xFE)
        return ucs2ToUtf8(in, bytes, out);
    // Compressed: single bytes are characters U+0000..U+00FF; a 0x00 byte toggles to UCS-2 units and back.
    char *start = out;
    uint32_t pending = 0;
    size_t i = 2;
    bool compressed = true;
    while (i < bytes) {
        if (in[i] == 0) {
            compressed = !compressed;
            ++i;
            continue;
        }
        if (compressed) {
            if (pending) {
                out += putUtf8(0xFFFD, out);
                pending = 0;
            }
            // Eight ASCII bytes at a time, up to the next toggle or byte beyond ASCII.
            while (i + 8 <= bytes) {
                const uint64_t word = load64(in + i);
                const uint64_t zeroByte = (word - 0x0101010101010101u) & ~word & 0x8080808080808080u;
                if ((word & 0x8080808080808080u) || zeroByte)
                    break;
                std::memcpy(out, in + i, 8);
                out += 8;
                i += 8;
            }
            if (i >= bytes || in[i] == 0)
                continue;
            uint8_t c = in[i++];
            if (c < 0x80) {
                *out++ = char(c);
            } else {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            }
        } else {
            // A zero low byte toggles back, which is why text holding such a character is never
            // stored compressed. An odd last byte carries no character.
            size_t units = 0;
            while (i + 2 * units + 1 < bytes && in[i + 2 * units] != 0)
                ++units;
            if (units == 0)
                break;
            out += unitsToUtf8(in + i, units, out, pending);
            i += 2 * units;
        }
    }
    if (pending)
        out += putUtf8(0xFFFD, out);
    return size_t(out - start);
}

size_t codePageToUtf8(uint16_t codePage, const uint8_t *in, size_t bytes, char *out)
{
    if (isDoubleByteCodePage(codePage))
        return doubleByteToUtf8(codePage, in, bytes, out);
    const std::array<char32_t, 128> &upper = upperHalf(codePage);
    char *start = out;
    for (size_t i = 0; i < bytes; ++i) {
        uint8_t b = in[i];
        if (b < 0x80)
            *out++ = char(b);
        else
            out += putUtf8(upper[b - 0x80], out);
    }
    return size_t(out - start);
}

bool isSupportedCodePage(uint16_t codePage)
{
    if (isDoubleByteCodePage(codePage))
        return true;
    return std::find(std::begin(singleByteCodePages), std::end(singleByteCodePages), codePage) !=
           std::end(singleByteCodePages);
}

} // namespace adb::text
