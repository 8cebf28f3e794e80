// Agile encryption (Access 2010 and later): an XML description names AES and a SHA hash; the page key is
// stored encrypted under a key derived from the password by iterated hashing.
#include "OfficeCryptoInternal.h"
#include "OfficeOpenSsl.h"
#include "OfficeXml.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <optional>

namespace adb::office::detail {
namespace {

// The uri of a keyEncryptor element tells its kind. readDescription compares it exactly, after
// trimming white space.
constexpr std::string_view kPasswordEncryptorUri =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
constexpr std::string_view kCertificateEncryptorUri =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/certificate";
// Spin counts above this are refused by the format, and would let a damaged file stall the open.
constexpr uint64_t kMaxSpinCount = 10'000'000;

// Block keys of the password key encryptor: one for the verifier input, one for its hash, one for the key.
constexpr std::array<uint8_t, 8> kBlockVerifierInput{0xfe, 0xa7, 0xd2, 0x76, 0x3b, 0x4b, 0x9e, 0x79};
constexpr std::array<uint8_t, 8> kBlockVerifierHash{0xd7, 0xaa, 0x0f, 0x6d, 0x30, 0x61, 0x34, 0x4e};
constexpr std::array<uint8_t, 8> kBlockKeyValue{0x14, 0x6e, 0x0b, 0xe7, 0xab, 0xac, 0xd0, 0xd6};

// Returns a view into the same characters, so the result is valid only as long as the text passed
// in.
std::string_view trimmed(std::string_view text)
{
    auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Truncates or pads with `pad` to `length`, as the key and IV derivations of the format do.
Bytes fitted(ByteSpan bytes, size_t length, uint8_t pad)
{
    // Fitted to 16 bytes, a 20-byte input loses its last 4 and a 12-byte input gains 4 bytes of
    // `pad`.
    Bytes out(bytes.begin(), bytes.begin() + std::min(bytes.size(), length));
    out.resize(length, pad);
    return out;
}

// Reads the attributes of one element of the description into plain values, remembering the first failure.
class AttributeReader
{
public:
    // Keeps a reference to the element and a view of the name, so both must outlive the reader.
    // The name is used in the failure texts.
    AttributeReader(const XmlElement &element, std::string_view name) : element_(element), name_(name) {}

    // The text doubles as the flag: while it is empty, the reads so far have succeeded.
    bool failed() const { return !failure_.empty(); }
    const std::string &failure() const { return failure_; }

    std::string_view text(std::string_view name)
    {
        const std::string *value = lookup(name);
        return value ? trimmed(*value) : std::string_view();
    }
    // Takes plain decimal digits without a sign. A failure returns 0, which only failed() tells
    // apart from a stored 0.
    uint64_t number(std::string_view name, uint64_t max)
    {
        const std::string *found = lookup(name);
        if (!found) {
            return 0;
        }
        std::string_view value = trimmed(*found);
        uint64_t result = 0;
        // Twelve digits stay below 10^12, so the loop cannot overflow 64 bits before the result is
        // compared with `max`. Leading zeros count towards the twelve.
        if (value.empty() || value.size() > 12) {
            fail(name);
            return 0;
        }
        for (char c : value) {
            if (c < '0' || c > '9') {
                fail(name);
                return 0;
            }
            result = result * 10 + uint64_t(c - '0');
        }
        if (result > max) {
            fail(name);
            return 0;
        }
        return result;
    }
    Bytes base64(std::string_view name)
    {
        const std::string *value = lookup(name);
        if (!value) {
            return {};
        }
        std::optional<Bytes> bytes = decodeBase64(*value);
        if (!bytes) {
            fail(name);
            return {};
        }
        return *bytes;
    }

private:
    // Once a read has failed, later ones return null without looking. The first failure is
    // therefore the one reported, and a caller can read a whole set of attributes before testing
    // failed() once.
    const std::string *lookup(std::string_view name)
    {
        if (failed()) {
            return nullptr;
        }
        const std::string *value = element_.attribute(name);
        if (!value) {
            failure_ = "missing " + std::string(name_) + " attribute " + std::string(name);
        }
        return value;
    }
    void fail(std::string_view name)
    {
        if (!failed()) {
            failure_ = "bad " + std::string(name_) + " attribute " + std::string(name);
        }
    }

    const XmlElement &element_;
    std::string_view name_;
    std::string failure_;
};

// The parameters that keyData and the password's encryptedKey both carry.
struct AgileParams
{
    // These three views point into the parsed XML elements and are valid only while
    // readDescription runs. Code that uses the description afterwards must take cipherName and
    // hashName, which own their text.
    std::string_view cipher;
    std::string_view chaining;
    std::string_view hash;
    uint64_t saltSize = 0;
    uint64_t blockSize = 0;
    uint64_t keyBits = 0;
    uint64_t hashSize = 0;
    Bytes salt;
    std::string cipherName; // OpenSSL's name, e.g. "AES-256-CBC", once resolved
    std::string hashName;   // OpenSSL's name, e.g. "SHA512", once resolved
};

// Does not stop at a failure, so the caller must test the reader before it uses the values. The
// maxima here are only coarse bounds; resolveAgileParams applies the exact ones.
void readAgileParams(AttributeReader &reader, AgileParams *params)
{
    params->saltSize = reader.number("saltSize", 65536);
    params->blockSize = reader.number("blockSize", 65536);
    params->keyBits = reader.number("keyBits", 1u << 20);
    params->hashSize = reader.number("hashSize", 65536);
    params->cipher = reader.text("cipherAlgorithm");
    params->chaining = reader.text("cipherChaining");
    params->hash = reader.text("hashAlgorithm");
    params->salt = reader.base64("saltValue");
}

// Checks one parameter set and names its algorithms; on failure sets `error` and returns false.
bool resolveAgileParams(AgileParams *params, std::string_view element, Error *error)
{
    // The list affects the message only: a cipher other than AES is refused whether or not its
    // name is here.
    static constexpr std::string_view knownCiphers[] = {"RC2", "RC4", "DES", "DESX", "3DES", "3DES_112"};
    if (params->cipher != "AES") {
        bool known = std::find(std::begin(knownCiphers), std::end(knownCiphers), params->cipher) !=
                     std::end(knownCiphers);
        setError(
            error, ErrorKind::UnsupportedEncryption,
            unsupported(known ? "agile encryption with cipher " + printable(params->cipher)
                              : "agile encryption with unknown cipher '" + printable(params->cipher) + "'"));
        return false;
    }
    if (params->chaining != "ChainingModeCBC") {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("agile encryption with chaining " + printable(params->chaining)));
        return false;
    }
    // AES has just these three key sizes, so another number means a damaged description and not an
    // unsupported variant.
    if (params->keyBits != 128 && params->keyBits != 192 && params->keyBits != 256) {
        setError(error, ErrorKind::Damaged, damaged(std::string(element) + " key size for AES"));
        return false;
    }
    if (params->blockSize != 16) {
        setError(error, ErrorKind::Damaged, damaged(std::string(element) + " block size for AES"));
        return false;
    }
    // Each name is paired with its digest length in bytes, which the hashSize attribute must
    // repeat: SHA512 with a hashSize of 32 is refused as damaged.
    static constexpr std::pair<std::string_view, size_t> hashes[] = {
        {"SHA1", 20}, {"SHA256", 32}, {"SHA384", 48}, {"SHA512", 64}};
    static constexpr std::string_view knownHashes[] = {"MD5",        "MD4",        "MD2",
                                                       "RIPEMD-128", "RIPEMD-160", "WHIRLPOOL"};
    auto hash = std::find_if(std::begin(hashes), std::end(hashes),
                             [&](const auto &entry) { return entry.first == params->hash; });
    if (hash == std::end(hashes)) {
        bool known =
            std::find(std::begin(knownHashes), std::end(knownHashes), params->hash) != std::end(knownHashes);
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported(known ? "agile encryption with hash " + printable(params->hash)
                                   : "agile encryption with unknown hash '" + printable(params->hash) + "'"));
        return false;
    }
    if (params->hashSize != hash->second) {
        setError(error, ErrorKind::Damaged, damaged(std::string(element) + " hash size"));
        return false;
    }
    // The declared size must match the decoded salt, because both are used later: derive hashes
    // the salt itself, while verify takes saltSize as the length of the verifier input.
    if (params->saltSize < 1 || params->saltSize > 64 || params->salt.size() != params->saltSize) {
        setError(error, ErrorKind::Damaged, damaged(std::string(element) + " salt size"));
        return false;
    }
    // Only the cipher name has to be put together; OpenSSL accepts the hash names as the table
    // spells them.
    params->cipherName = "AES-" + std::to_string(params->keyBits) + "-CBC";
    params->hashName = std::string(hash->first);
    return true;
}

// What the description says, checked: the page cipher's parameters (keyData) and the password key
// encryptor's, with its encrypted verifier and key.
struct AgileDescription
{
    AgileParams keyData;
    AgileParams encryptor;
    uint64_t spinCount = 0;
    Bytes verifierInput;
    Bytes verifierHash;
    Bytes keyValue;
};

// Finds keyData and the password's encryptedKey in the flat element list, reads both, then checks
// algorithms and lengths. The order matters: the length checks use sizes that resolveAgileParams
// has already confirmed. A description that is returned has its OpenSSL names set and its
// encrypted values long enough for PasswordKeys.
std::optional<AgileDescription> readDescription(std::string_view xml, Error *error)
{
    // The description may be followed by padding in the page.
    size_t nul = xml.find('\0');
    if (nul != std::string_view::npos) {
        xml = xml.substr(0, nul);
    }
    XmlResult parsed = readXmlElements(xml);
    if (!parsed.failure.empty()) {
        setError(error, ErrorKind::Damaged, damaged(parsed.failure));
        return std::nullopt;
    }
    const std::vector<XmlElement> &elements = parsed.elements;
    const size_t count = elements.size();
    // Searches from `from` up to but not including `to`, and returns `to` when nothing matches. A
    // failed search can thus feed the next one: without a root, the keyData search starts at
    // `count` and finds nothing either.
    auto find = [&](size_t from, size_t to, std::string_view local) -> size_t {
        for (size_t i = from; i < to; ++i) {
            if (localName(elements[i].name) == local) {
                return i;
            }
        }
        return to;
    };
    size_t root = find(0, count, "encryption");
    size_t keyDataAt = find(root, count, "keyData");
    if (root == count || keyDataAt == count) {
        setError(error, ErrorKind::Damaged, damaged("no keyData in the XML descriptor"));
        return std::nullopt;
    }

    // The password key encryptor: the encryptedKey inside the keyEncryptor whose uri names passwords.
    size_t encryptedKeyAt = count;
    bool certificate = false;
    for (size_t i = find(root, count, "keyEncryptor"); i < count; i = find(i + 1, count, "keyEncryptor")) {
        const std::string *found = elements[i].attribute("uri");
        std::string_view uri = found ? trimmed(*found) : std::string_view();
        if (found && uri == kPasswordEncryptorUri) {
            // The next keyEncryptor, or the end of the list, bounds the search, so an encryptedKey
            // that belongs to a later encryptor is not taken for the password's.
            size_t next = find(i + 1, count, "keyEncryptor");
            encryptedKeyAt = find(i + 1, next, "encryptedKey");
            // A failed search returned its bound, which may be a valid index. With encryptors at 3
            // and 5 and no key at 4 it is 5, and must become `count` for the test after the loop.
            if (encryptedKeyAt == next) {
                encryptedKeyAt = count;
            }
            break;
        }
        // Remembered to choose the error: with a certificate encryptor seen and no password key
        // found, the file is unsupported, not damaged.
        certificate = certificate || (found && uri == kCertificateEncryptorUri);
    }
    if (encryptedKeyAt == count) {
        if (certificate) {
            setError(error, ErrorKind::UnsupportedEncryption,
                     unsupported("agile encryption with a certificate"));
        } else {
            setError(error, ErrorKind::Damaged, damaged("no password key encryptor"));
        }
        return std::nullopt;
    }

    AgileDescription out;
    AttributeReader keyDataReader(elements[keyDataAt], "keyData");
    readAgileParams(keyDataReader, &out.keyData);
    AttributeReader encryptorReader(elements[encryptedKeyAt], "encryptedKey");
    readAgileParams(encryptorReader, &out.encryptor);
    // A count above the maximum fails like a malformed number, so it is reported as damage.
    out.spinCount = encryptorReader.number("spinCount", kMaxSpinCount);
    out.verifierInput = encryptorReader.base64("encryptedVerifierHashInput");
    out.verifierHash = encryptorReader.base64("encryptedVerifierHashValue");
    out.keyValue = encryptorReader.base64("encryptedKeyValue");
    // keyData is tested first, so its failure is the one reported when both readers failed.
    for (AttributeReader *reader : {&keyDataReader, &encryptorReader}) {
        if (reader->failed()) {
            setError(error, ErrorKind::Damaged, damaged(reader->failure()));
            return std::nullopt;
        }
    }
    if (!resolveAgileParams(&out.keyData, "keyData", error) ||
        !resolveAgileParams(&out.encryptor, "encryptedKey", error)) {
        return std::nullopt;
    }
    // resolveAgileParams has required 16 here, so the remainder below never divides by zero.
    const size_t block = size_t(out.encryptor.blockSize);
    auto wholeBlocks = [&](const Bytes &bytes, size_t atLeast) {
        return !bytes.empty() && bytes.size() % block == 0 && bytes.size() >= atLeast;
    };
    // Decryption without padding needs whole blocks, and the minimum lengths keep later reads
    // inside the buffers: verify hashes saltSize bytes of the input and compares a full digest,
    // and the page cipher reads keyBits / 8 bytes of key. A 20-byte SHA1 digest therefore needs at
    // least 32 bytes here.
    if (!wholeBlocks(out.verifierInput, out.encryptor.saltSize) ||
        !wholeBlocks(out.verifierHash, out.encryptor.hashSize) ||
        !wholeBlocks(out.keyValue, size_t(out.keyData.keyBits / 8))) {
        setError(error, ErrorKind::Damaged, damaged("encrypted verifier or key length"));
        return std::nullopt;
    }
    return out;
}

// Decrypts whole blocks with no padding. `out` receives in.size() bytes.
bool cbcDecrypt(const EVP_CIPHER *cipher, ByteSpan key, ByteSpan iv, ByteSpan in, Bytes *out)
{
    CipherCtxPtr ctx(EVP_CIPHER_CTX_new());
    out->assign(in.size(), 0);
    int length = 0;
    int finalLength = 0;
    // The chain stops at the first failing call, a null context included; `out` is meaningful only
    // when the result is true. Padding must be off, since OpenSSL would otherwise check the last
    // block for padding bytes and strip them.
    return ctx && EVP_DecryptInit_ex2(ctx.get(), cipher, key.data(), iv.data(), nullptr) == 1 &&
           EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
           EVP_DecryptUpdate(ctx.get(), out->data(), &length, in.data(), int(in.size())) == 1 &&
           EVP_DecryptFinal_ex(ctx.get(), out->data() + length, &finalLength) == 1 &&
           size_t(length + finalLength) == in.size();
}

// The password key encryptor's keys: H0 = H(salt + password); Hn = H(LE32(i) + Hn-1) for i < spinCount;
// the key for each purpose = H(Hn + its block key), fitted to the key size. Wipes Hn when done.
class PasswordKeys
{
public:
    // Keeps a reference to the encryptor's parameters, which must outlive this object. Call init
    // first, then derive, then verify or decrypt: the digest length comes from init and the
    // iterated hash from derive.
    PasswordKeys(const AgileParams &encryptor, uint64_t spinCount)
        : encryptor_(encryptor), spinCount_(spinCount)
    {}
    ~PasswordKeys() { OPENSSL_cleanse(iterated_.data(), iterated_.size()); }

    // False if this build lacks the encryptor's cipher or hash.
    bool init()
    {
        cipher_.reset(EVP_CIPHER_fetch(nullptr, encryptor_.cipherName.c_str(), nullptr));
        if (!cipher_ || !hasher_.init(encryptor_.hashName.c_str())) {
            return false;
        }
        hashLength_ = hasher_.size();
        return true;
    }

    bool derive(const std::string &password)
    {
        const auto *passwordBytes = reinterpret_cast<const uint8_t *>(password.data());
        bool ok = hasher_.hash({encryptor_.salt, ByteSpan(passwordBytes, password.size())}, iterated_.data());
        // The counter has 32 bits, and kMaxSpinCount keeps the count well within them. A count of
        // 100000 hashes the numbers 0 to 99999; a count of 0 leaves H0 as it is.
        for (uint32_t i = 0; ok && i < spinCount_; ++i) {
            auto counter = le32(i);
            // The digest goes over its own input, so the hasher must have consumed both parts
            // before it writes.
            ok = hasher_.hash({counter, ByteSpan(iterated_.data(), hashLength_)}, iterated_.data());
        }
        return ok;
    }

    bool decrypt(ByteSpan blockKey, const Bytes &in, Bytes *out)
    {
        std::array<uint8_t, EVP_MAX_MD_SIZE> final;
        // The IV is the encryptor's salt, cut or padded to one block, and is the same for all
        // three values; the block key is what separates them.
        const Bytes iv = fitted(encryptor_.salt, size_t(encryptor_.blockSize), 0x36);
        // For a 256-bit key, a 64-byte SHA512 digest is cut to 32 bytes, and a 20-byte SHA1 digest
        // gets 12 bytes of 0x36 appended.
        return hasher_.hash({ByteSpan(iterated_.data(), hashLength_), blockKey}, final.data()) &&
               cbcDecrypt(cipher_.get(), fitted(ByteSpan(final.data(), hashLength_), keyLength(), 0x36), iv,
                          in, out);
    }

    // The password is right when the decrypted verifier hashes to the decrypted hash. nullopt: the
    // cipher or hash failed.
    std::optional<bool> verify(const AgileDescription &description)
    {
        Bytes input;
        Bytes hash;
        std::array<uint8_t, EVP_MAX_MD_SIZE> expected;
        // Only the first saltSize bytes of the decrypted input are hashed; bytes beyond them just
        // complete the block.
        if (!decrypt(kBlockVerifierInput, description.verifierInput, &input) ||
            !decrypt(kBlockVerifierHash, description.verifierHash, &hash) ||
            !hasher_.hash({ByteSpan(input.data(), size_t(encryptor_.saltSize))}, expected.data())) {
            return std::nullopt;
        }
        // Compares the digest length and ignores what fills the last block: for SHA1, 20 bytes of
        // at least 32. CRYPTO_memcmp takes the same time wherever the first difference lies.
        return CRYPTO_memcmp(expected.data(), hash.data(), hashLength_) == 0;
    }

private:
    size_t keyLength() const { return size_t(encryptor_.keyBits / 8); }

    const AgileParams &encryptor_;
    uint64_t spinCount_;
    Hasher hasher_;
    CipherPtr cipher_;
    size_t hashLength_ = 0;
    std::array<uint8_t, EVP_MAX_MD_SIZE> iterated_{};
};

// Decrypts pages with one key for the whole file and an IV of its own for each page. Objects come
// from create, which returns one only after the password was verified and the context keyed, so
// decryptPage relies on both context and hasher being ready.
class AgileDecryptor final : public PageDecryptor
{
public:
    static std::unique_ptr<PageDecryptor> create(std::string_view xml, uint32_t dbKey,
                                                 const std::string &password, Error *error);

    bool decryptPage(uint32_t pageNumber, uint8_t *page, size_t size) override
    {
        // Refused before the page is touched: without padding the cipher needs whole blocks, and
        // OpenSSL takes the length as an int.
        if (size % blockSize_ != 0 || size > size_t(INT32_MAX)) {
            return false;
        }
        // Held from the hash to the last decryption call, because the hasher and the context are
        // shared: another thread setting its IV in between would spoil this page.
        std::lock_guard lock(mutex_);
        // The IV depends on the database key as well as on the page number: page 5 with key 0x10
        // hashes 15 00 00 00 after the salt.
        auto block = le32(pageNumber ^ dbKey_);
        std::array<uint8_t, EVP_MAX_MD_SIZE> digest;
        if (!pageHasher_.hash({salt_, block}, digest.data())) {
            return false;
        }
        // The IV is the hash cut to the block size (every supported hash is at least a block long).
        int length = 0;
        int finalLength = 0;
        // The null cipher and key keep those that setPageKey installed, so only the IV changes.
        // The page is decrypted in place, and a failure in a later call can leave it altered.
        return EVP_DecryptInit_ex2(pageCtx_.get(), nullptr, nullptr, digest.data(), nullptr) == 1 &&
               EVP_DecryptUpdate(pageCtx_.get(), page, &length, page, int(size)) == 1 &&
               EVP_DecryptFinal_ex(pageCtx_.get(), page + length, &finalLength) == 1;
    }

    Scheme scheme() const override { return Scheme::Agile; }
    std::string description() const override { return "agile " + cipherName_ + "/" + hashName_; }

private:
    // Keys the page context with the decrypted page key; false if the cipher fails.
    bool setPageKey(PasswordKeys &keys, const AgileDescription &description)
    {
        // The decrypted value is whole blocks and may be longer than the key. OpenSSL reads as
        // many bytes as the cipher needs, 24 for AES-192.
        Bytes plainKey;
        const bool ok =
            keys.decrypt(kBlockKeyValue, description.keyValue, &plainKey) &&
            EVP_DecryptInit_ex2(pageCtx_.get(), cipher_.get(), plainKey.data(), nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_set_padding(pageCtx_.get(), 0) == 1;
        // Reached on failure as well as success; the context holds its own key schedule by then
        // and no longer needs these bytes.
        OPENSSL_cleanse(plainKey.data(), plainKey.size());
        return ok;
    }

    uint32_t dbKey_ = 0;
    size_t blockSize_ = 16;
    Bytes salt_;
    std::string cipherName_;
    std::string hashName_;
    Hasher pageHasher_;
    CipherPtr cipher_;
    CipherCtxPtr pageCtx_; // keyed once; each page sets only its IV
    std::mutex mutex_;
};

// Works from cheap to costly: parse the description, fetch the algorithms, run the iterated hash,
// and key the page context only once the password is verified. Failures of OpenSSL calls are
// reported as UnsupportedEncryption; WrongPassword is set only when the check ran to its end and
// the hashes differed.
std::unique_ptr<PageDecryptor> AgileDecryptor::create(std::string_view xml, uint32_t dbKey,
                                                      const std::string &password, Error *error)
{
    std::optional<AgileDescription> description = readDescription(xml, error);
    if (!description) {
        return nullptr;
    }
    const AgileParams &keyData = description->keyData;

    auto self = std::unique_ptr<AgileDecryptor>(new AgileDecryptor);
    self->cipher_.reset(EVP_CIPHER_fetch(nullptr, keyData.cipherName.c_str(), nullptr));
    self->pageCtx_.reset(EVP_CIPHER_CTX_new());
    // Declared after `description`, so it is destroyed first, while its reference to the encryptor
    // is still valid.
    PasswordKeys keys(description->encryptor, description->spinCount);
    if (!keys.init() || !self->pageHasher_.init(keyData.hashName.c_str()) || !self->cipher_ ||
        !self->pageCtx_) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("agile " + keyData.cipherName + " is not available in this build"));
        return nullptr;
    }
    std::optional<bool> verified;
    // derive must come first, as verify uses its result. An empty optional means that a cipher or
    // hash call failed; a contained false is a password that does not match, handled below.
    if (!keys.derive(password) || !(verified = keys.verify(*description))) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("agile key derivation failed in this build"));
        return nullptr;
    }
    if (!*verified) {
        wrongPassword(error, password.empty());
        return nullptr;
    }
    if (!self->setPageKey(keys, *description)) {
        setError(error, ErrorKind::UnsupportedEncryption,
                 unsupported("agile key set-up failed in this build"));
        return nullptr;
    }
    // `keyData` refers to the local description, so the salt and names are copied into the object
    // that outlives it.
    self->dbKey_ = dbKey;
    self->blockSize_ = size_t(keyData.blockSize);
    self->salt_ = keyData.salt;
    self->cipherName_ = keyData.cipherName;
    self->hashName_ = keyData.hashName;
    return self;
}

} // namespace

// Expects the password as UTF-16LE bytes, as passwordUtf16le makes them; derive hashes them
// unchanged.
std::unique_ptr<PageDecryptor> createAgileDecryptor(std::string_view xml, uint32_t dbKey,
                                                    const std::string &passwordUtf16, Error *error)
{
    return AgileDecryptor::create(xml, dbKey, passwordUtf16, error);
}

} // namespace adb::office::detail
