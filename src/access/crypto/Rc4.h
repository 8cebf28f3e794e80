// RC4 keystream, as Jet uses it to mask the header and to encode pages. Not a security measure here:
// the key is stored in the file itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace adb {

class Rc4
{
public:
    Rc4(const uint8_t *key, size_t keyLength);
    // XORs `data` with the next `length` keystream bytes.
    void apply(uint8_t *data, size_t length);

private:
    uint8_t state_[256];
    uint8_t i_ = 0;
    uint8_t j_ = 0;
};

// The fixed key Jet masks part of the header with.
inline constexpr uint8_t jetHeaderMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};

// The RC4 key of page `number` in Jet's page encoding: the database key XOR the page number, little-endian.
inline void jetPageKey(uint32_t databaseKey, uint32_t number, uint8_t key[4])
{
    const uint32_t k = databaseKey ^ number;
    for (int b = 0; b < 4; ++b)
        key[b] = uint8_t(k >> (8 * b));
}

// XORs `data` with the keystream of `key`, from its start.
void rc4Apply(const uint8_t *key, size_t keyLength, uint8_t *data, size_t length);

// One stream of rc4Many(): `data` is XORed with the keystream of `key` (at least one byte long).
struct Rc4Stream
{
    const uint8_t *key;
    size_t keyLength;
    uint8_t *data;
};

// As rc4Apply() on each stream, every stream `size` bytes long. Four streams stepped together take about
// half the time of one after the other; two, about two thirds.
void rc4Many(const Rc4Stream *streams, size_t count, size_t size);

} // namespace adb
