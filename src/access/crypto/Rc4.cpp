#include "access/crypto/Rc4.h"

#include <array>
#include <utility>

namespace adb {
namespace {

// The key schedule; a key of no bytes schedules as zeros.
void schedule(uint8_t *state, const uint8_t *key, size_t length)
{
    for (unsigned i = 0; i < 256; ++i) {
        state[i] = uint8_t(i);
    }
    uint8_t j = 0;
    size_t k = 0;
    for (unsigned i = 0; i < 256; ++i) {
        const uint8_t t = state[i];
        j = uint8_t(j + t + (length ? key[k] : 0));
        k = k + 1 >= length ? 0 : k + 1;
        state[i] = state[j];
        state[j] = t;
    }
}

} // namespace

Rc4::Rc4(const uint8_t *key, size_t keyLength)
{
    schedule(state_, key, keyLength);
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
    i_ = i;
    j_ = j;
}

void rc4Apply(const uint8_t *key, size_t keyLength, uint8_t *data, size_t length)
{
    Rc4 cipher(key, keyLength);
    cipher.apply(data, length);
}

namespace {

// RC4 is one long chain of dependent steps; independent streams stepped together keep the processor busy
// while each waits. All streams share the index i; each has its own j.
template <size_t... S> void stepTogether(const Rc4Stream *streams, size_t size, std::index_sequence<S...>)
{
    constexpr size_t count = sizeof...(S);
    uint8_t state[count][256];
    uint8_t *data[count] = {streams[S].data...};
    uint8_t j[count] = {};
    (schedule(state[S], streams[S].key, streams[S].keyLength), ...);
    uint8_t i = 0;
    // Written out per stream (a fold, not a loop) so that each j stays in a register.
    auto step = [&](size_t s, size_t n) {
        const uint8_t x = state[s][i];
        j[s] = uint8_t(j[s] + x);
        const uint8_t y = state[s][j[s]];
        state[s][i] = y;
        state[s][j[s]] = x;
        data[s][n] ^= state[s][uint8_t(x + y)];
    };
    for (size_t n = 0; n < size; ++n) {
        i = uint8_t(i + 1);
        (step(S, n), ...);
    }
}

} // namespace

void rc4Many(const Rc4Stream *streams, size_t count, size_t size)
{
    size_t s = 0;
    for (; s + 4 <= count; s += 4) {
        stepTogether(streams + s, size, std::make_index_sequence<4>());
    }
    if (s + 2 <= count) {
        stepTogether(streams + s, size, std::make_index_sequence<2>());
        s += 2;
    }
    if (s < count) {
        stepTogether(streams + s, size, std::make_index_sequence<1>());
    }
}

} // namespace adb
