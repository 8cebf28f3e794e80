// Office encryption of .accdb files, for building test and benchmark fixtures: we have no encrypting writer,
// so fixtures are made by encrypting plain .accdb files (real ones, or decrypted real ones) the way Access
// does. Written plainly with one-shot OpenSSL calls, apart from the reader's decryptor, so that the two check
// each other.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace officefixture {

using Bytes = std::vector<uint8_t>;

inline constexpr size_t kPageSize = 4096;
inline constexpr size_t kInfoOffset = 0x299;

struct AgileOptions
{
    std::string hash = "SHA512"; // SHA1, SHA256, SHA384, SHA512
    int keyBits = 256;           // 128, 192, 256
    uint32_t spinCount = 100000;
    uint32_t dbKey = 0x5A17C3E9;
    uint8_t seed = 1; // varies the salts and the secret key
};

struct Rc4Options
{
    int keyBits = 128; // 40..128
    uint32_t dbKey = 0x5A17C3E9;
    uint8_t seed = 1;
};

// The descriptor text Access writes for agile encryption (UTF-8 XML).
std::string agileXml(std::string_view password, const AgileOptions &options);
// The bytes stored after the u16 length at kInfoOffset: version 4.4, reserved 0x40, then `xml`.
Bytes agileInfo(std::string_view xml);
// Version 4.2 CryptoAPI header and verifier for RC4.
Bytes rc4Info(std::string_view password, const Rc4Options &options);

// Labels a file from our writer (Jet4) as ACE 12: Office encryption exists only for ACE files, and the
// layouts agree for text and memo tables.
void labelAsAce(Bytes &file);

// A copy of the plain file (an unencrypted ACE .accdb, 4096-byte pages) encrypted with the given scheme.
Bytes encryptAgile(const Bytes &plain, std::string_view password, const AgileOptions &options = {});
Bytes encryptRc4(const Bytes &plain, std::string_view password, const Rc4Options &options = {});

// Replaces the encryption info (u16 length + bytes) in the header page; the length field says `statedLength`.
void putInfo(Bytes &file, const Bytes &info, size_t statedLength);
inline void putInfo(Bytes &file, const Bytes &info)
{
    putInfo(file, info, info.size());
}

// The database key at 0x3E of the header, which lies in the RC4-masked part of the header.
uint32_t dbKey(const Bytes &file);
void setDbKey(Bytes &file, uint32_t key);

// The plain file for an Office-encrypted one (decrypted with the reader's decryptor); empty on failure.
Bytes decryptToPlain(const Bytes &encrypted, std::string_view password);

Bytes readFile(const std::string &path);

} // namespace officefixture
