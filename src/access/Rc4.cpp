/*
 * Generates RC4 keystream and XORs it into buffers, so the same call encodes and decodes. Rc4
 * keeps its permutation and indices between calls, which lets one stream be applied in pieces.
 * rc4Apply runs a fresh stream from its start, and rc4Pair does so for two keys at once with local
 * state.
 */
#include "Rc4.h"

#include <array>
#include <utility>

namespace adb {

Rc4::Rc4(const uint8_t *key, size_t keyLength)
{
    for (int k = 0; k < 256; ++k)
        state_[k] = uint8_t(k);
    // Shuffles the identity permutation, repeating the key over the 256 steps. With a zero length
    // `key` is not read.
    uint8_t j = 0;
    for (int k = 0; k < 256; ++k) {
        j = uint8_t(j + state_[k] + (keyLength ? key[size_t(k) % keyLength] : 0));
        std::swap(state_[k], state_[j]);
    }
}

void Rc4::apply(uint8_t *data, size_t length)
{
    uint8_t i = i_, j = j_;
    for (size_t n = 0; n < length; ++n) {
        i = uint8_t(i + 1);
        j = uint8_t(j + state_[i]);
        std::swap(state_[i], state_[j]);
        data[n] ^= state_[uint8_t(state_[i] + state_[j])];
    }
    // Storing the indices makes 10 bytes followed by 6 come out the same as 16 at once.
    i_ = i;
    j_ = j;
}

void rc4Apply(const uint8_t *key, size_t keyLength, uint8_t *data, size_t length)
{
    Rc4 cipher(key, keyLength);
    cipher.apply(data, length);
}

// RC4 is one long chain of dependent steps; two independent streams stepped together keep the processor
// busy while each waits, decrypting two pages in about two thirds of the time of one after the other.
void rc4Pair(const uint8_t *keyA, size_t lengthA, uint8_t *a, const uint8_t *keyB, size_t lengthB, uint8_t *b,
             size_t size)
{
    std::array<uint32_t, 256> sa;
    std::array<uint32_t, 256> sb;
    auto schedule = [](std::array<uint32_t, 256> &s, const uint8_t *key, size_t length) {
        for (uint32_t i = 0; i < 256; ++i) {
            s[i] = i;
        }
        uint32_t j = 0;
        size_t k = 0;
        for (uint32_t i = 0; i < 256; ++i) {
            const uint32_t t = s[i];
            j = (j + t + key[k]) & 0xFF;
            // Wraps without a division: a 5-byte key is read at 0, 1, 2, 3, 4, 0.
            k = k + 1 == length ? 0 : k + 1;
            s[i] = s[j];
            s[j] = t;
        }
    };
    schedule(sa, keyA, lengthA);
    schedule(sb, keyB, lengthB);
    uint32_t ia = 0;
    uint32_t ja = 0;
    uint32_t ib = 0;
    uint32_t jb = 0;
    for (size_t n = 0; n < size; ++n) {
        ia = (ia + 1) & 0xFF;
        const uint32_t xa = sa[ia];
        ja = (ja + xa) & 0xFF;
        const uint32_t ya = sa[ja];
        sa[ia] = ya;
        sa[ja] = xa;
        ib = (ib + 1) & 0xFF;
        const uint32_t xb = sb[ib];
        jb = (jb + xb) & 0xFF;
        const uint32_t yb = sb[jb];
        sb[ib] = yb;
        sb[jb] = xb;
        // The swap leaves the sum of the two entries unchanged, so the values already loaded give
        // the index.
        a[n] ^= uint8_t(sa[(xa + ya) & 0xFF]);
        b[n] ^= uint8_t(sb[(xb + yb) & 0xFF]);
    }
}

} // namespace adb
