#include "WriterInternal.h"

namespace adb::writer {
namespace {

inline bool compressible(char16_t u)
{
    return u >= 0x01 && u <= 0xFF;
}

} // namespace

// Readers take any value starting FF FE as compressed, so a value starting with U+FEFF is always written
// compressed; compressed text cannot hold a unit whose low byte is 0 (it would read as a switch), so a value
// that needs both cannot be stored.
TextStatus appendJetText(const std::u16string &units, std::vector<uint8_t> &out)
{
    const size_t n = units.size();
    if (n == 0)
        return TextStatus::Ok;
    bool lowByteZero = false;
    for (char16_t u : units) {
        if (u > 0xFF && (u & 0xFF) == 0) {
            lowByteZero = true;
            break;
        }
    }
    const bool leadingMarker = units[0] == 0xFEFF;
    if (lowByteZero && leadingMarker)
        return TextStatus::Unstorable;

    const size_t start = out.size();
    if (!lowByteZero) {
        out.resize(start + 3 + 2 * n); // the most the compressed form takes
        uint8_t *o = out.data() + start;
        *o++ = 0xFF;
        *o++ = 0xFE;
        bool compressedMode = true;
        size_t i = 0;
        while (i < n) {
            size_t j = i;
            const bool runCompressible = compressible(units[i]);
            while (j < n && compressible(units[j]) == runCompressible)
                ++j;
            const size_t run = j - i;
            if (runCompressible && !compressedMode) {
                // Switching costs a byte now and one more if two-byte characters follow.
                const size_t switchCost = 1 + run + (j < n ? 1 : 0);
                if (switchCost < 2 * run) {
                    *o++ = 0x00;
                    compressedMode = true;
                }
            } else if (!runCompressible && compressedMode) {
                *o++ = 0x00;
                compressedMode = false;
            }
            if (compressedMode) {
                for (size_t k = i; k < j; ++k)
                    *o++ = uint8_t(units[k]);
            } else {
                for (size_t k = i; k < j; ++k) {
                    *o++ = uint8_t(units[k]);
                    *o++ = uint8_t(units[k] >> 8);
                }
            }
            i = j;
        }
        const size_t length = size_t(o - (out.data() + start));
        if (leadingMarker || length < 2 * n) {
            out.resize(start + length);
            return TextStatus::Ok;
        }
    }
    out.resize(start + 2 * n);
    uint8_t *p = out.data() + start;
    for (size_t k = 0; k < n; ++k) {
        p[2 * k] = uint8_t(units[k]);
        p[2 * k + 1] = uint8_t(units[k] >> 8);
    }
    return TextStatus::Ok;
}

void appendName(const std::u16string &name, std::vector<uint8_t> &out)
{
    append16(out, uint32_t(name.size() * 2));
    for (char16_t u : name)
        append16(out, u);
}

} // namespace adb::writer
