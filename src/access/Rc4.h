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

// XORs `data` with the keystream of `key`, from its start.
void rc4Apply(const uint8_t *key, size_t keyLength, uint8_t *data, size_t length);

// As rc4Apply(keyA, lengthA, a, size) and rc4Apply(keyB, lengthB, b, size), both keys at least one byte long,
// in about two thirds of the time.
void rc4Pair(const uint8_t *keyA, size_t lengthA, uint8_t *a, const uint8_t *keyB, size_t lengthB, uint8_t *b,
             size_t size);

} // namespace adb
