/*
 * Picks the decryptor for an encrypted database by the version numbers at the start of the header
 * page's encryption description. PageDecryptor::create cuts the description out of the page, turns
 * the password into UTF-16LE and hands both to the factory of the matching scheme, which yields a
 * ready decryptor or nullptr with the error set. Recognised but unsupported variants end here with
 * a message naming them. The detail helpers word the errors so that they read alike across the
 * Office sources.
 */
#include "access/crypto/OfficeCrypto.h"

#include "OfficeCryptoInternal.h"
#include "access/text/Utf8.h"

#include <openssl/crypto.h>

namespace adb::office {

namespace detail {

std::string damaged(std::string_view what)
{
    return "The file is damaged: page 0: Office encryption header: " + std::string(what) + ".";
}

std::string unsupported(std::string_view variant)
{
    return "The file uses an Office encryption variant that is not supported: " + std::string(variant) + ".";
}

// `none` changes only the wording; the kind is WrongPassword either way.
void wrongPassword(Error *error, bool none)
{
    setError(error, ErrorKind::WrongPassword,
             none ? "The database needs a password, and none was given." : "The database password is wrong.");
}

std::string printable(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, 40)) {
        // Works on bytes, not characters: a two-byte UTF-8 letter comes out as two question marks.
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out;
}

} // namespace detail

using namespace detail;

namespace {

// The reserved value after an agile description's version.
constexpr uint32_t kAgileReserved = 0x40;
// The longest password the key derivation takes, in UTF-16 units.
constexpr size_t kMaxPasswordUnits = 255;

// The password in UTF-16 is as secret as the password itself: wiped on every way out, as the keys
// derived from it are.
class WipedOnExit
{
public:
    // Holds a reference, so the guard must be declared after the string it wipes; it is then
    // destroyed first, while the bytes still exist.
    explicit WipedOnExit(std::string &bytes) : bytes_(bytes) {}
    // A plain memset just before the string dies could be optimised away; OPENSSL_cleanse is not.
    ~WipedOnExit() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    WipedOnExit(const WipedOnExit &) = delete;
    WipedOnExit &operator=(const WipedOnExit &) = delete;

private:
    std::string &bytes_;
};

} // namespace

PageDecryptor::~PageDecryptor() = default;

bool PageDecryptor::decryptPages(uint32_t first, uint8_t *pages, size_t count, size_t size)
{
    for (size_t k = 0; k < count; ++k) {
        // Stops at the first failure, so the pages before it are already decrypted in place and
        // those after it are untouched.
        if (!decryptPage(uint32_t(first + k), pages + k * size, size)) {
            return false;
        }
    }
    return true;
}

std::string passwordUtf16le(std::string_view utf8)
{
    std::string out;
    // Room for the longest password at once: growing would leave copies behind in freed memory.
    out.reserve(2 * kMaxPasswordUnits);
    size_t units = 0;
    size_t i = 0;
    while (i < utf8.size()) {
        const char32_t code = utf8::decode(utf8, i);
        char16_t unit[2];
        const size_t count = utf8::toUtf16Units(code == utf8::kInvalid ? U'\xFFFD' : code, unit);
        // Checked before anything is appended, so a surrogate pair is never split: with 254 units
        // held, a pair would make 256 and is dropped whole. The rest of the password is ignored
        // without an error.
        if (units + count > kMaxPasswordUnits) {
            break;
        }
        for (size_t k = 0; k < count; ++k) {
            // Low byte first: U+20AC is stored as AC 20.
            out += char(unit[k] & 0xFF);
            out += char(unit[k] >> 8);
        }
        units += count;
    }
    return out;
}

std::unique_ptr<PageDecryptor> PageDecryptor::create(std::span<const uint8_t> headerPage, uint32_t dbKey,
                                                     std::string_view password, Error *error)
{
    ByteCursor page(headerPage);
    page.take(kInfoOffset);
    uint16_t infoLength = page.u16();
    ByteSpan info = page.take(infoLength);
    // One check covers the skip, the length and the description itself.
    if (!page.ok()) {
        setError(error, ErrorKind::Damaged, damaged("encryption info runs past the header page"));
        return nullptr;
    }
    ByteCursor version(info);
    uint16_t major = version.u16();
    uint16_t minor = version.u16();
    if (!version.ok()) {
        setError(error, ErrorKind::Damaged, damaged("encryption info too short"));
        return nullptr;
    }
    std::string passwordBytes = passwordUtf16le(password);
    const WipedOnExit wipe(passwordBytes);
    if (major == 4 && minor == 4) {
        uint32_t reserved = version.u32();
        if (!version.ok() || reserved != kAgileReserved) {
            setError(error, ErrorKind::Damaged, damaged("agile encryption info"));
            return nullptr;
        }
        // The XML is a view into headerPage, not a copy.
        ByteSpan xml = version.take(version.remaining());
        return createAgileDecryptor(std::string_view(reinterpret_cast<const char *>(xml.data()), xml.size()),
                                    dbKey, passwordBytes, error);
    }
    if ((major == 3 || major == 4) && minor == 3) {
        setError(error, ErrorKind::UnsupportedEncryption, unsupported("extensible encryption"));
        return nullptr;
    }
    // The description goes over whole, as the factory skips the version itself. AES "standard
    // encryption" is told apart there, by the header flags.
    if ((major == 2 || major == 3 || major == 4) && minor == 2) {
        return createRc4CryptoApiDecryptor(info, dbKey, passwordBytes, error);
    }
    if (major == 1 && minor == 1) {
        setError(error, ErrorKind::UnsupportedEncryption, unsupported("Office binary RC4 encryption"));
        return nullptr;
    }
    // Any other pair lands here, for example 5.2, which matches no major number above.
    setError(error, ErrorKind::UnsupportedEncryption,
             unsupported("encryption version " + std::to_string(major) + "." + std::to_string(minor)));
    return nullptr;
}

} // namespace adb::office
