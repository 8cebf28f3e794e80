// Shared by the Office encryption sources only: error messages, little-endian numbers, and the two schemes'
// factories. Not part of the library's interface.
#pragma once

#include "access/crypto/OfficeCrypto.h"
#include "access/text/LittleEndian.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace adb::office::detail {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<const uint8_t>;

using adb::setError;
// Messages read like the reader's own: one English sentence.
std::string damaged(std::string_view what);
std::string unsupported(std::string_view variant);
void wrongPassword(Error *error, bool none);
// A name taken from the file, fit for a one-line message.
std::string printable(std::string_view text);

inline std::array<uint8_t, 4> le32(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

using text::ByteCursor;

// `xml`: the agile description after its 8-byte version and reserved value. `passwordUtf16`: the password
// as passwordUtf16le() gives it. Both set `error` and return nullptr on failure.
std::unique_ptr<PageDecryptor> createAgileDecryptor(std::string_view xml, uint32_t dbKey,
                                                    const std::string &passwordUtf16, Error *error);
// `info`: the whole encryption description, version included.
std::unique_ptr<PageDecryptor> createRc4CryptoApiDecryptor(ByteSpan info, uint32_t dbKey,
                                                           const std::string &passwordUtf16, Error *error);

} // namespace adb::office::detail
