// Little-endian numbers in bytes, as every part of the format stores them: reads at a pointer, a cursor
// that fails (and stays failed) instead of reading past the end, and writes for the writer.
//
//   get32(p)                 -> p[0] | p[1] << 8 | ...
//   ByteCursor c(bytes); c.u16(); c.take(n); c.ok()   -> false once anything ran past the end
//   put24(page, at, length); append16(out, value)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace adb::text {

inline uint16_t get16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}
inline uint32_t get32(const uint8_t *p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint64_t get64(const uint8_t *p)
{
    return uint64_t(get32(p)) | uint64_t(get32(p + 4)) << 32;
}
inline double getDouble(const uint8_t *p)
{
    uint64_t bits = get64(p);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}
inline float getFloat(const uint8_t *p)
{
    uint32_t bits = get32(p);
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

inline void put16(uint8_t *p, size_t at, uint32_t v)
{
    p[at] = uint8_t(v);
    p[at + 1] = uint8_t(v >> 8);
}
inline void put24(uint8_t *p, size_t at, uint32_t v)
{
    put16(p, at, v);
    p[at + 2] = uint8_t(v >> 16);
}
inline void put32(uint8_t *p, size_t at, uint32_t v)
{
    put16(p, at, v);
    put16(p, at + 2, v >> 16);
}
inline void put64(uint8_t *p, size_t at, uint64_t v)
{
    put32(p, at, uint32_t(v));
    put32(p, at + 4, uint32_t(v >> 32));
}
inline void append16(std::vector<uint8_t> &out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void append32(std::vector<uint8_t> &out, uint32_t v)
{
    append16(out, v);
    append16(out, v >> 16);
}

// Reads front to back; a read past the end fails, gives zeros or an empty span, and every later read
// fails too.
class ByteCursor
{
public:
    explicit ByteCursor(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    ByteCursor(const uint8_t *data, size_t size) : bytes_(data, size) {}

    bool ok() const { return ok_; }
    size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }

    std::span<const uint8_t> take(size_t n)
    {
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return {};
        }
        std::span<const uint8_t> out = bytes_.subspan(pos_, n);
        pos_ += n;
        return out;
    }
    uint16_t u16()
    {
        std::span<const uint8_t> b = take(2);
        return ok_ ? get16(b.data()) : 0;
    }
    uint32_t u32()
    {
        std::span<const uint8_t> b = take(4);
        return ok_ ? get32(b.data()) : 0;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
    bool ok_ = true;
};

} // namespace adb::text
