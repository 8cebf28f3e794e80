// Office encryption of .accdb files (a database password set in Access 2007 and later).
// Plain C++ with OpenSSL's libcrypto; no Qt.
//
// Such a file keeps its header page in the clear, with an encryption description at kInfoOffset; every other
// page is encrypted with a key derived from the password and a block number made of the page number XOR the
// header's 4-byte database key. Two schemes are read: "agile" (AES, key derived by iterated SHA-1/SHA-2, as
// Access 2010 and later write it) and RC4 CryptoAPI (Access 2007).
//
//   adb::Error err;
//   auto dec = adb::office::PageDecryptor::create(headerPage, dbKey, password, &err); // nullptr, err set
//   dec->decryptPage(n, page.data(), page.size());                                        // in place
#pragma once

#include "access/core/Error.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace adb::office {

// Where the header page holds the u16 length of the encryption description, followed by the description.
inline constexpr size_t kInfoOffset = 0x299;

enum class Scheme { Agile, Rc4CryptoApi };

class PageDecryptor
{
public:
    // Parses the encryption description in `headerPage` (the whole page 0 as stored), derives the page key
    // from `password` (UTF-8) and verifies it. `dbKey` is the u32 at 0x3E of the unmasked header. The key
    // derivation runs here, once. Errors: WrongPassword; UnsupportedEncryption naming the variant; Damaged
    // (page 0) for a description that cannot be read.
    static std::unique_ptr<PageDecryptor> create(std::span<const uint8_t> headerPage, uint32_t dbKey,
                                                 std::string_view password, Error *error);
    virtual ~PageDecryptor();

    // Decrypts page `pageNumber` (>= 1) in place. `size` must be a whole number of cipher blocks (16 bytes
    // for AES; page sizes always are); returns false if it is not or the cipher fails. Safe to call from
    // several threads (calls are serialised).
    virtual bool decryptPage(uint32_t pageNumber, uint8_t *page, size_t size) = 0;
    // `count` consecutive pages from `first`, `size` bytes each, stored one after the other at `pages`: as
    // decryptPage() on each; RC4 runs four streams together.
    virtual bool decryptPages(uint32_t first, uint8_t *pages, size_t count, size_t size);

    virtual Scheme scheme() const = 0;
    // For messages and tests, e.g. "agile AES-256-CBC/SHA512" or "RC4 CryptoAPI 128-bit".
    virtual std::string description() const = 0;

protected:
    PageDecryptor() = default;
};

// The password as the key derivation takes it: UTF-16LE, at most 255 code units; invalid UTF-8 becomes
// U+FFFD.
std::string passwordUtf16le(std::string_view utf8);

} // namespace adb::office
