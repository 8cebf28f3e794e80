// RC4 CryptoAPI encryption (Access 2007): a binary header names RC4 and SHA-1; each page's RC4 key is the
// SHA-1 of the password hash and the page's block number.
#include "OfficeCryptoInternal.h"
#include "OfficeOpenSsl.h"
#include "access/crypto/Rc4.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace adb::office::detail {
namespace {

// Flags of the CryptoAPI encryption header.
constexpr uint32_t kFlagCryptoApi = 0x04;
// A header with this bit or the AES bit set is refused, and so is one without kFlagCryptoApi.
constexpr uint32_t kFlagExternal = 0x10;
constexpr uint32_t kFlagAes = 0x20;
// An algorithm field of zero is accepted as well as this value; the same goes for the hash below.
constexpr uint32_t kAlgRc4 = 0x6801;
constexpr uint32_t kAlgSha1 = 0x8004;

// Shows the low 16 bits only, as four digits: 0x6801 gives "0x6801", 0x12345 gives "0x2345".
std::string hex4(uint32_t value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "0x";
    for (int shift = 12; shift >= 0; shift -= 4) {
        out += digits[(value >> shift) & 0xF];
    }
    return out;
}

// Unstated key size: 40 bits for the base provider (or none named), 128 for the enhanced ones.
uint32_t keyBitsOfProvider(ByteSpan providerName)
{
    std::string name;
    // The name is UTF-16LE, ended by a zero unit or by the end of the header; an odd last byte is
    // ignored.
    for (size_t i = 0; i + 1 < providerName.size(); i += 2) {
        uint16_t unit = uint16_t(providerName[i] | providerName[i + 1] << 8);
        if (unit == 0) {
            break;
        }
        // Only ASCII capitals are folded, which is enough for the search below; units outside
        // ASCII become question marks.
        name += (unit >= 'A' && unit <= 'Z') ? char(unit + 32) : unit < 0x80 ? char(unit) : '?';
    }
    const bool blank = name.find_first_not_of(" \t\r\n") == std::string::npos;
    // The spaces make "base" match as a whole word: "Microsoft Base Cryptographic Provider v1.0"
    // gives 40, "Microsoft Enhanced Cryptographic Provider v1.0" gives 128.
    return (blank || name.find(" base ") != std::string::npos) ? 40 : 128;
}

// Holds the salted password hash and derives each page's RC4 key from it on first use. create()
// fills the hash, key size and database key before anyone else sees the object; after that only
// the key cache and the hash context change, both under the mutex.
class Rc4CryptoApiDecryptor final : public PageDecryptor
{
public:
    static std::unique_ptr<PageDecryptor> create(ByteSpan info, uint32_t dbKey, const std::string &password,
                                                 Error *error);

    bool decryptPage(uint32_t pageNumber, uint8_t *page, size_t size) override
    {
        // A batch of one, so locking and key caching live in one place. The mutex is not
        // recursive, so decryptPages must not call back into this method.
        return decryptPages(pageNumber, page, 1, size);
    }

    bool decryptPages(uint32_t first, uint8_t *pages, size_t count, size_t size) override
    {
        // Held for the whole batch: keyOf may resize the cache, and the hasher has a single
        // context.
        std::lock_guard lock(mutex_);
        constexpr size_t group = 4;
        // Ten pages run as groups of 4, 4 and 2.
        for (size_t done = 0; done < count; done += group) {
            PageKey keys[group];
            Rc4Stream streams[group];
            const size_t n = std::min(group, count - done);
            for (size_t k = 0; k < n; ++k) {
                // The group's keys are all derived before any of its pages is touched, so a
                // failure leaves this group encrypted, though earlier groups are already
                // decrypted.
                if (!keyOf(uint32_t(first + done + k), &keys[k])) {
                    return false;
                }
                // The stream points into the local copy of the key, not into keys_, because the
                // next keyOf in this group may move that vector.
                streams[k] = {keys[k].bytes.data(), keys[k].length, pages + (done + k) * size};
            }
            rc4Many(streams, n, size);
        }
        return true;
    }

    Scheme scheme() const override { return Scheme::Rc4CryptoApi; }
    std::string description() const override { return "RC4 CryptoAPI " + std::to_string(keyBits_) + "-bit"; }

private:
    struct PageKey
    {
        std::array<uint8_t, 16> bytes{};
        size_t length = 0; // 0: not derived yet
    };

    // Pages are often decrypted again (every read of a table scans its pages, and a block is read anew
    // once its cache slot was reused), and each key costs a SHA-1: keys are kept, 16 bytes a page, for
    // pages a database can have.
    bool keyOf(uint32_t pageNumber, PageKey *out)
    {
        constexpr uint32_t keptPages = 1u << 20; // 4 GiB of 4 KiB pages, beyond any Access file
        // Bounds the cache, so a huge page number costs a SHA-1 on each call instead of a huge
        // allocation.
        if (pageNumber >= keptPages) {
            return blockKey(le32(pageNumber ^ dbKey_), &out->bytes, &out->length);
        }
        // Grows at least twofold, so reading pages in order does not resize each time: with 101
        // entries, page 101 makes it 202. New entries have length 0 and so count as not derived.
        if (pageNumber >= keys_.size()) {
            keys_.resize(
                std::min<size_t>(keptPages, std::max<size_t>(size_t(pageNumber) + 1, keys_.size() * 2)));
        }
        // Taken only after the resize, which would invalidate the reference.
        PageKey &kept = keys_[pageNumber];
        if (kept.length == 0 && !blockKey(le32(pageNumber ^ dbKey_), &kept.bytes, &kept.length)) {
            kept.length = 0;
            return false;
        }
        *out = kept;
        return true;
    }

    // key = SHA1(H0 + block) cut to the key size; a 40-bit key is used as 128 bits, zero-filled.
    bool blockKey(std::array<uint8_t, 4> block, std::array<uint8_t, 16> *key, size_t *length)
    {
        std::array<uint8_t, 20> digest;
        // The block is the page number XOR the database key, low byte first: page 3 with key 0x10
        // hashes 13 00 00 00 after the base hash.
        if (!hasher_.hash({baseHash_, block}, digest.data())) {
            return false;
        }
        // At most 16, because create() refuses sizes above 128 bits; a larger value would overrun
        // the key. A 40-bit key is 5 digest bytes and 11 zeros with length 16, while a 56-bit key
        // is 7 bytes with length 7.
        const size_t keyBytes = keyBits_ / 8;
        key->fill(0);
        std::copy_n(digest.begin(), keyBytes, key->begin());
        *length = keyBits_ == 40 ? 16 : keyBytes;
        return true;
    }

    uint32_t dbKey_ = 0;
    uint32_t keyBits_ = 128;
    // SHA-1 of salt and password, computed once in create(); the password itself is not kept.
    std::array<uint8_t, 20> baseHash_{};
    Hasher hasher_;
    // Indexed by page number.
    std::vector<PageKey> keys_;
    std::mutex mutex_;
};

std::unique_ptr<PageDecryptor> Rc4CryptoApiDecryptor::create(ByteSpan info, uint32_t dbKey,
                                                             const std::string &password, Error *error)
{
    ByteCursor cursor(info);
    cursor.take(4); // version, checked by the caller
    cursor.u32();   // flags, repeated in the header
    uint32_t headerSize = cursor.u32();
    // 32 is the fixed part: five 4-byte fields and the 12 bytes skipped below. Whatever follows is
    // the provider name.
    if (!cursor.ok() || headerSize < 32 || headerSize > cursor.remaining()) {
        setError(error, ErrorKind::Damaged, damaged("encryption header length"));
        return nullptr;
    }
    // A cursor of its own keeps header reads inside the header and leaves the outer one standing
    // at the salt size.
    ByteCursor header(cursor.take(headerSize));
    uint32_t flags = header.u32();
    uint32_t sizeExtra = header.u32();
    uint32_t algorithm = header.u32();
    uint32_t hashAlgorithm = header.u32();
    uint32_t keyBits = header.u32();
    header.take(12); // provider type, two reserved values
    ByteSpan providerName = header.take(header.remaining());
    if (sizeExtra != 0) {
        setError(error, ErrorKind::Damaged, damaged("encryption header extra size"));
        return nullptr;
    }
    // AES picks the message even when another flag is wrong too.
    if ((flags & kFlagExternal) || !(flags & kFlagCryptoApi) || (flags & kFlagAes)) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported((flags & kFlagAes) ? "standard encryption (AES)"
                                                : "non-CryptoAPI encryption header"));
        return nullptr;
    }
    if (algorithm != 0 && algorithm != kAlgRc4) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("CryptoAPI algorithm " + hex4(algorithm)));
        return nullptr;
    }
    if (hashAlgorithm != 0 && hashAlgorithm != kAlgSha1) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("CryptoAPI hash algorithm " + hex4(hashAlgorithm)));
        return nullptr;
    }
    if (keyBits == 0) {
        keyBits = keyBitsOfProvider(providerName);
    }
    // Runs after the provider default is filled in, so it covers both sources; blockKey relies on
    // whole bytes, from 5 to 16.
    if (keyBits < 40 || keyBits > 128 || keyBits % 8 != 0) {
        setError(error, ErrorKind::Damaged, damaged("RC4 key size"));
        return nullptr;
    }

    // The verifier part has a fixed layout of 4 + 16 + 16 + 4 + 20 bytes. It is read whole and the
    // two stated sizes are checked afterwards, so a short description is reported as truncated.
    uint32_t saltSize = cursor.u32();
    ByteSpan salt = cursor.take(16);
    ByteSpan verifier = cursor.take(16);
    uint32_t verifierHashSize = cursor.u32();
    ByteSpan verifierHash = cursor.take(20);
    if (!cursor.ok()) {
        setError(error, ErrorKind::Damaged, damaged("truncated encryption verifier"));
        return nullptr;
    }
    if (saltSize != 16) {
        setError(error, ErrorKind::Damaged, damaged("salt size"));
        return nullptr;
    }
    if (verifierHashSize != 20) {
        setError(error, ErrorKind::Damaged, damaged("verifier hash size"));
        return nullptr;
    }

    auto self = std::unique_ptr<Rc4CryptoApiDecryptor>(new Rc4CryptoApiDecryptor);
    std::array<uint8_t, 16> key;
    size_t keyLength = 0;
    self->dbKey_ = dbKey;
    self->keyBits_ = keyBits;
    const auto *passwordBytes = reinterpret_cast<const uint8_t *>(password.data());
    // The order matters: the hasher must exist before the base hash, and the base hash before
    // blockKey. Block 0 is passed as it is, without the database key, unlike the blocks of pages.
    if (!self->hasher_.init("SHA1") ||
        !self->hasher_.hash({salt, ByteSpan(passwordBytes, password.size())}, self->baseHash_.data()) ||
        !self->blockKey({0, 0, 0, 0}, &key, &keyLength)) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("SHA-1 is not available in this build"));
        return nullptr;
    }
    // The verifier and its hash are one RC4 stream under the key of block 0.
    std::array<uint8_t, 36> plain;
    // Joined in one buffer because a second Rc4 object would start the keystream over for the
    // hash.
    std::copy(verifier.begin(), verifier.end(), plain.begin());
    std::copy(verifierHash.begin(), verifierHash.end(), plain.begin() + 16);
    Rc4(key.data(), keyLength).apply(plain.data(), plain.size());
    std::array<uint8_t, 20> expected;
    if (!self->hasher_.hash({ByteSpan(plain.data(), 16)}, expected.data())) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("SHA-1 is not available in this build"));
        return nullptr;
    }
    // The password is right when the SHA-1 of the 16 decrypted verifier bytes equals the 20
    // decrypted after them. CRYPTO_memcmp takes the same time wherever the bytes differ.
    if (CRYPTO_memcmp(expected.data(), plain.data() + 16, expected.size()) != 0) {
        // An empty password is tried like any other and only changes the message when it fails.
        wrongPassword(error, password.empty());
        return nullptr;
    }
    return self;
}

} // namespace

// The class is local to this source; this function is how PageDecryptor::create reaches it.
std::unique_ptr<PageDecryptor> createRc4CryptoApiDecryptor(ByteSpan info, uint32_t dbKey,
                                                           const std::string &passwordUtf16, Error *error)
{
    return Rc4CryptoApiDecryptor::create(info, dbKey, passwordUtf16, error);
}

} // namespace adb::office::detail
