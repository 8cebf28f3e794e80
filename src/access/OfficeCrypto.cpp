/*
 * Turns the header page and a password into the decryptor for the encryption that the page
 * declares. PageDecryptor::create reads the length-prefixed encryption info at kInfoOffset,
 * converts the password to UTF-16LE and chooses by the version pair that opens the info. Agile and
 * RC4 CryptoAPI go to their own factories; other versions end in an error and a null pointer. The
 * detail helpers build the error texts, and the calls for several pages are built on decryptPage.
 */
#include "OfficeCrypto.h"

#include "OfficeCryptoInternal.h"
#include "Utf8.h"

#include <openssl/crypto.h>

namespace adb::office {

namespace detail {

void setError(Error *error, ErrorKind kind, std::string message)
{
    if (error) {
        error->kind = kind;
        error->message = std::move(message);
        error->page = 0;
    }
}

// Names page 0 because the encryption info lies in the header page; setError stores the same
// number in the error's page field.
std::string damaged(std::string_view what)
{
    return "The file is damaged: page 0: Office encryption header: " + std::string(what) + ".";
}

std::string unsupported(std::string_view variant)
{
    return "The file uses an Office encryption variant that is not supported: " + std::string(variant) + ".";
}

// `none` selects the wording only. A missing and a wrong password share one kind, so a caller that
// tests the kind treats them alike.
void wrongPassword(Error *error, bool none)
{
    setError(error, ErrorKind::WrongPassword,
             none ? "The database needs a password, and none was given." : "The database password is wrong.");
}

std::string printable(std::string_view text)
{
    std::string out;
    for (char c : text.substr(0, 40)) {
        out += (c >= 0x20 && c < 0x7f) ? c : '?';
    }
    return out;
}

} // namespace detail

using namespace detail;

namespace {

// Encryption description versions (major.minor) as the Office formats define them.
constexpr uint32_t kAgileReserved = 0x40;
constexpr size_t kMaxPasswordUnits = 255;

// The password in UTF-16 is as secret as the password itself: wiped on every way out, as the keys
// derived from it are.
class WipedOnExit
{
public:
    // Holds a reference, so it must be declared after the string: it is then destroyed first,
    // while the bytes still exist.
    explicit WipedOnExit(std::string &bytes) : bytes_(bytes) {}
    ~WipedOnExit() { OPENSSL_cleanse(bytes_.data(), bytes_.size()); }
    WipedOnExit(const WipedOnExit &) = delete;
    WipedOnExit &operator=(const WipedOnExit &) = delete;

private:
    std::string &bytes_;
};

} // namespace

PageDecryptor::~PageDecryptor() = default;

bool PageDecryptor::decryptTwoPages(uint32_t first, uint8_t *firstPage, uint32_t second, uint8_t *secondPage,
                                    size_t size)
{
    return decryptPage(first, firstPage, size) && decryptPage(second, secondPage, size);
}

// `pages` holds `count` pages of `size` bytes back to back, numbered from `first`. It stops at the
// first failure, with the pages before it already decrypted.
bool PageDecryptor::decryptPages(uint32_t first, uint8_t *pages, size_t count, size_t size)
{
    for (size_t k = 0; k < count; ++k) {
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
    // Low byte first: U+20AC becomes AC 20.
    auto put = [&](uint32_t unit) {
        out += char(unit & 0xFF);
        out += char(unit >> 8);
        ++units;
    };
    size_t i = 0;
    while (i < utf8.size() && units < kMaxPasswordUnits) {
        char32_t code = utf8::decode(utf8, i);
        if (code == utf8::kInvalid) {
            code = 0xFFFD;
        }
        if (code >= 0x10000) {
            // A surrogate pair takes two units. With 254 already written it is left out whole, so
            // the result never ends in half a pair.
            if (units + 2 > kMaxPasswordUnits) {
                break;
            }
            // U+1F600 leaves 0xF600 here, which splits into D83D and DE00.
            code -= 0x10000;
            put(0xD800 | (code >> 10));
            put(0xDC00 | (code & 0x3FF));
        } else {
            put(code);
        }
    }
    return out;
}

std::unique_ptr<PageDecryptor> PageDecryptor::create(std::span<const uint8_t> headerPage, uint32_t dbKey,
                                                     std::string_view password, Error *error)
{
    Cursor page(headerPage);
    page.take(kInfoOffset);
    uint16_t infoLength = page.u16();
    ByteSpan info = page.take(infoLength);
    // One test covers the skip to the info, its length and its bytes.
    if (!page.ok()) {
        setError(error, ErrorKind::Damaged, damaged("encryption info runs past the header page"));
        return nullptr;
    }
    // A second cursor leaves `info` whole: the RC4 CryptoAPI factory receives it with the version
    // included, the agile one only the XML after the reserved word.
    Cursor version(info);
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
        ByteSpan xml = version.take(version.remaining());
        return createAgileDecryptor(std::string_view(reinterpret_cast<const char *>(xml.data()), xml.size()),
                                    dbKey, passwordBytes, error);
    }
    if ((major == 3 || major == 4) && minor == 3) {
        setError(error, ErrorKind::UnsupportedEncryption, unsupported("extensible encryption"));
        return nullptr;
    }
    if ((major == 2 || major == 3 || major == 4) && minor == 2) {
        return createRc4CryptoApiDecryptor(info, dbKey, passwordBytes, error);
    }
    if (major == 1 && minor == 1) {
        setError(error, ErrorKind::UnsupportedEncryption, unsupported("Office binary RC4 encryption"));
        return nullptr;
    }
    setError(error, ErrorKind::UnsupportedEncryption,
             unsupported("encryption version " + std::to_string(major) + "." + std::to_string(minor)));
    return nullptr;
}

} // namespace adb::office
