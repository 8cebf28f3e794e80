/*
 * Encrypts plain .accdb images in memory with agile AES-CBC or RC4 CryptoAPI, and turns encrypted
 * ones back into plain files through the reader's decryptor. Both encryptors copy the input, write
 * the descriptor and the database key into page 0, then encrypt from page 1 on, with an IV or key
 * made from the page number and the database key. Salts and secrets are not passed along but made
 * again from the seed, so descriptor and pages must come from the same options. Unsuitable input
 * and failing OpenSSL calls throw, whereas decryptToPlain returns empty bytes when decryption is
 * refused.
 */
#include "OfficeEncrypt.h"

#include "access/crypto/OfficeCrypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace officefixture {

namespace {

// The masked range runs from 0x18 up to but not including 0x96. The database key at 0x3E lies
// inside it, at mask index 0x26.
constexpr size_t kMaskOffset = 0x18;
constexpr size_t kMaskLength = 126;
constexpr size_t kDbKeyOffset = 0x3E;
// Access keeps other header data from here on.
constexpr size_t kInfoEnd = 0xE00;

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes &part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

Bytes le32(uint32_t value)
{
    return {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
}

// Cuts or pads to the exact length. For a 32-byte key a SHA-512 digest loses its last 32 bytes,
// while a 20-byte SHA-1 digest gains 12 pad bytes.
Bytes fitted(Bytes bytes, size_t length, uint8_t pad)
{
    bytes.resize(length, pad);
    return bytes;
}

// Repeatable filler in place of random bytes: the same length, seed and salt give the same result.
// Callers use a different salt number for each purpose (1 to 8), so values made from one seed come
// from different starting states.
Bytes pattern(size_t length, uint8_t seed, uint8_t salt)
{
    Bytes out(length);
    uint32_t x = 0x9E3779B9u * (seed + 1) + salt;
    for (uint8_t &b : out) {
        x = x * 1664525u + 1013904223u;
        b = uint8_t(x >> 24);
    }
    return out;
}

// The name is looked up in OpenSSL, so the descriptor's hashAlgorithm text serves as the lookup
// key too. An unknown name throws.
Bytes digest(const std::string &name, const Bytes &data)
{
    const EVP_MD *md = EVP_get_digestbyname(name.c_str());
    if (!md) {
        throw std::runtime_error("no digest " + name);
    }
    // The buffer has room for the longest digest and is cut to the real length afterwards.
    Bytes out(EVP_MAX_MD_SIZE);
    unsigned int length = 0;
    if (EVP_Digest(data.data(), data.size(), out.data(), &length, md, nullptr) != 1) {
        throw std::runtime_error("digest failed");
    }
    out.resize(length);
    return out;
}

// Uses the reader's own conversion, including its cut at 255 units, so round trips cannot check
// this step; passwordEncoding and passwordTruncatedAt255Units test it by itself.
Bytes utf16(std::string_view password)
{
    std::string bytes = adb::office::passwordUtf16le(password);
    return Bytes(bytes.begin(), bytes.end());
}

// Padding is switched off, so the data must be a multiple of 16 bytes and the result has the same
// length; other lengths fail in the final call and throw. The key must hold keyBits / 8 bytes. A
// keyBits other than 128 or 192 selects AES-256.
Bytes aesCbc(int keyBits, const Bytes &key, const Bytes &iv, const Bytes &data)
{
    const EVP_CIPHER *cipher = keyBits == 128   ? EVP_aes_128_cbc()
                               : keyBits == 192 ? EVP_aes_192_cbc()
                                                : EVP_aes_256_cbc();
    EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
    Bytes out(data.size());
    int length = 0;
    int finalLength = 0;
    bool ok = EVP_EncryptInit_ex(ctx, cipher, nullptr, key.data(), iv.data()) == 1 &&
              EVP_CIPHER_CTX_set_padding(ctx, 0) == 1 &&
              EVP_EncryptUpdate(ctx, out.data(), &length, data.data(), int(data.size())) == 1 &&
              EVP_EncryptFinal_ex(ctx, out.data() + length, &finalLength) == 1;
    // Freed before the result is looked at, so the throw below does not leak the context.
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) {
        throw std::runtime_error("AES failed");
    }
    return out;
}

// Works on its by-value copy and returns it. Encrypting and decrypting are the same XOR with the
// key stream. The key must not be empty, since its size is the divisor in the key schedule.
Bytes rc4(const Bytes &key, Bytes data)
{
    uint8_t s[256];
    for (int i = 0; i < 256; ++i) {
        s[i] = uint8_t(i);
    }
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[size_t(i) % key.size()]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    for (size_t n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xFF];
    }
    return data;
}

std::string base64(const Bytes &bytes)
{
    // EVP_EncodeBlock also writes a closing NUL, hence the extra byte. For 16 bytes the text takes
    // 4 * (18 / 3) = 24 characters in a buffer of 25, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()), bytes.data(), int(bytes.size()));
    out.resize(size_t(length));
    return out;
}

// Hashes empty input just to learn the digest length, for example 64 for SHA512.
size_t hashSize(const std::string &hash)
{
    return digest(hash, {}).size();
}

struct AgileSecrets
{
    Bytes keyDataSalt;
    Bytes encryptorSalt;
    Bytes secretKey;
};

// agileXml and encryptAgile call this separately and must get the same values: one writes the key
// data salt and the wrapped secret key into the descriptor, the other encrypts the pages with
// them.
AgileSecrets agileSecrets(const AgileOptions &options)
{
    return {pattern(16, options.seed, 1), pattern(16, options.seed, 2),
            pattern(size_t(options.keyBits / 8), options.seed, 3)};
}

// Hashes salt and password, then rehashes spinCount times with the round number in front, and last
// mixes in the block key, which gives one password a different key for each purpose. With
// spinCount 0 the first hash goes straight to the last step.
Bytes agileKey(std::string_view password, const AgileOptions &options, const Bytes &salt,
               const Bytes &blockKey)
{
    Bytes h = digest(options.hash, concat({salt, utf16(password)}));
    for (uint32_t i = 0; i < options.spinCount; ++i) {
        h = digest(options.hash, concat({le32(i), h}));
    }
    return fitted(digest(options.hash, concat({h, blockKey})), size_t(options.keyBits / 8), 0x36);
}

// Hashes the base hash with the block number and keeps the first keyBits / 8 bytes. A 40-bit key
// is those 5 bytes followed by 11 zeros, 16 in all, and the zeros matter because RC4's key
// schedule depends on the key length. A 56-bit key stays 7 bytes long.
Bytes rc4PageKey(const Bytes &baseHash, uint32_t block, int keyBits)
{
    Bytes key = digest("SHA1", concat({baseHash, le32(block)}));
    key.resize(size_t(keyBits / 8));
    if (keyBits == 40) {
        key.resize(16, 0);
    }
    return key;
}

// Encrypting zeros yields the bare key stream, so XOR with this mask both puts the header mask on
// and takes it off.
Bytes headerMask()
{
    return rc4({0xC7, 0xDA, 0x39, 0x6B}, Bytes(kMaskLength, 0));
}

void checkPlain(const Bytes &plain)
{
    if (plain.size() < kPageSize || plain.size() % kPageSize != 0) {
        throw std::runtime_error("not a file of 4096-byte pages");
    }
}

// The Jet password field of an Office-encrypted file is left over; a plain file needs it empty, which is the
// field equal to its mask (the creation date's whole days) once the header mask is off.
void clearJetPassword(Bytes &file)
{
    const Bytes mask = headerMask();
    // The mask is taken off a copy; the file's own header stays masked.
    Bytes header(file.begin() + kMaskOffset, file.begin() + kMaskOffset + kMaskLength);
    for (size_t i = 0; i < kMaskLength; ++i) {
        header[i] ^= mask[i];
    }
    double created = 0;
    // The date sits at index 0x72 - 0x18 = 90 of the copy, which need not be aligned for a double,
    // hence memcpy.
    std::memcpy(&created, &header[0x72 - kMaskOffset], sizeof created);
    // The range test keeps the conversion to int32_t defined; NaN fails it too and gives 0. A date
    // of 40000.75 gives 40000, or 0x9C40.
    const uint32_t days = created > -2147483648.0 && created < 2147483648.0 ? uint32_t(int32_t(created)) : 0;
    for (size_t i = 0; i < 40; ++i) {
        const size_t at = 0x42 + i;
        // Repeats the four little-endian bytes of the day count ten times over the 40-byte field
        // and masks them in place. For 0x9C40 the unmasked field reads 40 9C 00 00 again and
        // again.
        file[at] = uint8_t(days >> (8 * (i % 4))) ^ mask[at - kMaskOffset];
    }
}

} // namespace

// Wraps the secret key and a verifier under password-derived keys and writes them as XML. Both
// keyData and encryptedKey carry `params`, so a search for one of those attributes meets keyData's
// first.
std::string agileXml(std::string_view password, const AgileOptions &options)
{
    const AgileSecrets secrets = agileSecrets(options);
    const std::string params =
        " saltSize=\"16\" blockSize=\"16\" keyBits=\"" + std::to_string(options.keyBits) + "\" hashSize=\"" +
        std::to_string(hashSize(options.hash)) +
        "\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"" + options.hash +
        "\"";
    const Bytes iv = fitted(secrets.encryptorSalt, 16, 0x36);
    const Bytes verifierInput = pattern(16, options.seed, 4);
    // Zero-padded to whole AES blocks, because aesCbc adds no padding: a 20-byte SHA-1 digest
    // becomes (20 + 15) / 16 * 16 = 32 bytes, while 64 bytes stay 64.
    const Bytes verifierHash =
        fitted(digest(options.hash, verifierInput), (hashSize(options.hash) + 15) / 16 * 16, 0);
    // Runs the full spin loop on every call, so one descriptor costs three times spinCount hashes.
    auto encrypt = [&](std::initializer_list<uint8_t> block, const Bytes &data) {
        return aesCbc(options.keyBits, agileKey(password, options, secrets.encryptorSalt, Bytes(block)), iv,
                      data);
    };
    const Bytes encInput = encrypt({0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79}, verifierInput);
    const Bytes encHash = encrypt({0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e}, verifierHash);
    // An AES-192 key has 24 bytes and is padded to 32 before it is wrapped; 16 and 32 are whole
    // blocks already.
    const Bytes encKey = encrypt({0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6},
                                 fitted(secrets.secretKey, (secrets.secretKey.size() + 15) / 16 * 16, 0));

    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n";
    xml += "<encryption xmlns=\"http://schemas.microsoft.com/office/2006/encryption\" "
           "xmlns:p=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\" "
           "xmlns:c=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\">";
    xml += "<keyData" + params + " saltValue=\"" + base64(secrets.keyDataSalt) + "\"/>";
    // Not checked by readers of .accdb pages; present because Access writes it.
    xml += "<dataIntegrity encryptedHmacKey=\"" + base64(pattern(64, options.seed, 5)) +
           "\" encryptedHmacValue=\"" + base64(pattern(64, options.seed, 6)) + "\"/>";
    xml += "<keyEncryptors><keyEncryptor "
           "uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\">";
    xml += "<p:encryptedKey spinCount=\"" + std::to_string(options.spinCount) + "\"" + params +
           " saltValue=\"" + base64(secrets.encryptorSalt) + "\" encryptedVerifierHashInput=\"" +
           base64(encInput) + "\" encryptedVerifierHashValue=\"" + base64(encHash) +
           "\" encryptedKeyValue=\"" + base64(encKey) + "\"/>";
    xml += "</keyEncryptor></keyEncryptors></encryption>";
    return xml;
}

Bytes agileInfo(std::string_view xml)
{
    return concat({{4, 0, 4, 0}, le32(0x40), Bytes(xml.begin(), xml.end())});
}

// The byte offsets are relied on by the damage tests: header length at 8, header from 12, salt
// size at 138, verifier hash size at 174. They follow from the 126-byte header, which is 32 bytes
// of numbers, 92 of provider name and its two zero bytes.
Bytes rc4Info(std::string_view password, const Rc4Options &options)
{
    const Bytes salt = pattern(16, options.seed, 7);
    const Bytes verifier = pattern(16, options.seed, 8);
    // The RC4 scheme hashes salt and password once; there is no spin count.
    const Bytes baseHash = digest("SHA1", concat({salt, utf16(password)}));
    // Verifier and hash go through one RC4 stream, 16 + 20 bytes, and are split afterwards.
    // Encrypting them separately would restart the key stream and give a different hash part.
    const Bytes encrypted =
        rc4(rc4PageKey(baseHash, 0, options.keyBits), concat({verifier, digest("SHA1", verifier)}));

    const Bytes provider = utf16("Microsoft Enhanced Cryptographic Provider v1.0");
    const Bytes header = concat({le32(0x0C),
                                 le32(0),
                                 le32(0x6801),
                                 le32(0x8004),
                                 le32(uint32_t(options.keyBits)),
                                 le32(1),
                                 le32(0),
                                 le32(0),
                                 provider,
                                 {0, 0}});
    return concat({{4, 0, 2, 0},
                   le32(0x0C),
                   le32(uint32_t(header.size())),
                   header,
                   le32(16),
                   salt,
                   Bytes(encrypted.begin(), encrypted.begin() + 16),
                   le32(20),
                   Bytes(encrypted.begin() + 16, encrypted.end())});
}

// The fit is checked against the real size of `info`, not against `statedLength`, so tests can
// store a length that contradicts the bytes. Just the low 16 bits of the length are kept.
void putInfo(Bytes &file, const Bytes &info, size_t statedLength)
{
    if (file.size() < kPageSize || kInfoOffset + 2 + info.size() > kInfoEnd) {
        throw std::runtime_error("encryption info does not fit the header page");
    }
    // Clears the whole area first, so a shorter descriptor leaves no tail of a longer one behind
    // it.
    std::fill(file.begin() + kInfoOffset, file.begin() + kInfoEnd, 0);
    file[kInfoOffset] = uint8_t(statedLength);
    file[kInfoOffset + 1] = uint8_t(statedLength >> 8);
    std::copy(info.begin(), info.end(), file.begin() + kInfoOffset + 2);
}

uint32_t dbKey(const Bytes &file)
{
    const Bytes mask = headerMask();
    uint32_t key = 0;
    // Stored little-endian, so the bytes are unmasked from the highest down and shifted together.
    for (int i = 3; i >= 0; --i) {
        key =
            key << 8 | uint8_t(file[kDbKeyOffset + size_t(i)] ^ mask[kDbKeyOffset - kMaskOffset + size_t(i)]);
    }
    return key;
}

void setDbKey(Bytes &file, uint32_t key)
{
    const Bytes mask = headerMask();
    for (size_t i = 0; i < 4; ++i) {
        file[kDbKeyOffset + i] = uint8_t(key >> (8 * i)) ^ mask[kDbKeyOffset - kMaskOffset + i];
    }
}

// Page 0 stays readable apart from the new descriptor and key, since a reader needs both before it
// can decrypt anything.
Bytes encryptAgile(const Bytes &plain, std::string_view password, const AgileOptions &options)
{
    checkPlain(plain);
    const AgileSecrets secrets = agileSecrets(options);
    Bytes out = plain;
    putInfo(out, agileInfo(agileXml(password, options)));
    setDbKey(out, options.dbKey);
    for (size_t page = 1; page < plain.size() / kPageSize; ++page) {
        // The number hashed with the salt is page XOR database key: page 1 with the default key
        // 0x5A17C3E9 gives 0x5A17C3E8. The digest is cut to the 16 bytes of an AES block.
        const Bytes iv =
            fitted(digest(options.hash, concat({secrets.keyDataSalt, le32(uint32_t(page) ^ options.dbKey)})),
                   16, 0x36);
        const Bytes clear(plain.begin() + page * kPageSize, plain.begin() + (page + 1) * kPageSize);
        const Bytes cipher = aesCbc(options.keyBits, secrets.secretKey, iv, clear);
        std::copy(cipher.begin(), cipher.end(), out.begin() + page * kPageSize);
    }
    return out;
}

Bytes encryptRc4(const Bytes &plain, std::string_view password, const Rc4Options &options)
{
    checkPlain(plain);
    Bytes out = plain;
    putInfo(out, rc4Info(password, options));
    setDbKey(out, options.dbKey);
    // Must be the same pattern number and seed as the salt in rc4Info; otherwise the password
    // would check out but the pages would decrypt to noise.
    const Bytes baseHash = digest("SHA1", concat({pattern(16, options.seed, 7), utf16(password)}));
    for (size_t page = 1; page < plain.size() / kPageSize; ++page) {
        const Bytes clear(plain.begin() + page * kPageSize, plain.begin() + (page + 1) * kPageSize);
        // Every page gets its own key and so starts a new RC4 stream. Block 0 is the one used for
        // the verifier in rc4Info.
        const Bytes cipher =
            rc4(rc4PageKey(baseHash, uint32_t(page) ^ options.dbKey, options.keyBits), clear);
        std::copy(cipher.begin(), cipher.end(), out.begin() + page * kPageSize);
    }
    return out;
}

// Decrypts the pages from 1 on, then removes the traces of encryption from page 0: key, password
// field and descriptor. A bad size, a refused password or a failing page gives empty bytes.
Bytes decryptToPlain(const Bytes &encrypted, std::string_view password)
{
    if (encrypted.size() < kPageSize || encrypted.size() % kPageSize != 0) {
        return {};
    }
    adb::Error error;
    auto decryptor = adb::office::PageDecryptor::create(std::span(encrypted.data(), kPageSize),
                                                        dbKey(encrypted), password, &error);
    if (!decryptor) {
        return {};
    }
    Bytes out = encrypted;
    for (size_t page = 1; page < out.size() / kPageSize; ++page) {
        if (!decryptor->decryptPage(uint32_t(page), out.data() + page * kPageSize, kPageSize)) {
            return {};
        }
    }
    setDbKey(out, 0);
    clearJetPassword(out);
    const size_t infoLength = out[kInfoOffset] | size_t(out[kInfoOffset + 1]) << 8;
    // Clears the two length bytes and as many bytes as they state, but stops at the end of the
    // page if the stated length runs past it.
    std::fill(out.begin() + kInfoOffset, out.begin() + std::min(kInfoOffset + 2 + infoLength, kPageSize), 0);
    return out;
}

// A file that cannot be opened gives empty bytes rather than an error, so callers check the size.
Bytes readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The 15 characters are copied without a closing NUL, and the format byte at 0x14 is set to match
// the name. Do this before encrypting, as the encryptors copy page 0 from their input.
void labelAsAce(Bytes &file)
{
    std::memcpy(file.data() + 4, "Standard ACE DB", 15);
    file[0x14] = 2;
}

} // namespace officefixture
