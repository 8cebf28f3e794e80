// Office-encrypted .accdb files: the real file Access wrote (RC4 CryptoAPI), agile and RC4 files made by our
// fixture encryptor from plain files, wrong passwords, and damaged or unsupported encryption headers.
#include "OfficeEncrypt.h"
#include "access/crypto/OfficeCrypto.h"
#include "access/reader/AccessFile.h"
#include "access/reader/CsvExport.h"
#include "access/writer/AccessWriter.h"

#include <QtTest>

#include <map>
#include <random>

using officefixture::Bytes;
using officefixture::kPageSize;

// Lets ErrorKind be the type of a test data column, as QTest stores column values in QVariant.
Q_DECLARE_METATYPE(adb::ErrorKind)

namespace {

// The file name says agile, but the decryptor reports RC4 CryptoAPI for this file; see
// realFileDecryptsEveryPage.
const std::string kEncryptedFile =
    std::string(QUORVEL_SHARED_TESTDATA) + "/mdbreader__encryption_office-agile-4.2.accdb";
const std::string kPlainAceFile = std::string(QUORVEL_SHARED_TESTDATA) + "/mdbreader__V2010_test.accdb";
constexpr char kPassword[] = "password";

// Hands the decryptor just the header page, even when the file is longer, and passes the database
// key separately, already unmasked. The file must reach past that key, as dbKey reads bytes 0x3E
// to 0x41 unchecked.
std::unique_ptr<adb::office::PageDecryptor> decryptorFor(const Bytes &file, std::string_view password,
                                                         adb::Error *error)
{
    return adb::office::PageDecryptor::create(std::span(file.data(), std::min(file.size(), kPageSize)),
                                              officefixture::dbKey(file), password, error);
}

// Every page of the file decrypted (page 0 as stored), or empty if the decryptor cannot be made.
Bytes decryptAll(const Bytes &file, std::string_view password)
{
    adb::Error error;
    auto decryptor = decryptorFor(file, password, &error);
    if (!decryptor) {
        return {};
    }
    Bytes out = file;
    // Starts at 1 because page 0 is never encrypted as a whole; running it through the decryptor
    // would spoil it.
    for (size_t page = 1; page < out.size() / kPageSize; ++page) {
        if (!decryptor->decryptPage(uint32_t(page), out.data() + page * kPageSize, kPageSize)) {
            return {};
        }
    }
    return out;
}

// Pages 1.. decrypted two at a time (the odd last one alone) equal the plain file's.
bool decryptsInTwos(const Bytes &file, std::string_view password, const Bytes &plain)
{
    adb::Error error;
    auto decryptor = decryptorFor(file, password, &error);
    if (!decryptor) {
        return false;
    }
    Bytes out = file;
    const size_t pages = out.size() / kPageSize;
    for (size_t page = 1; page < pages; page += 2) {
        uint8_t *first = out.data() + page * kPageSize;
        // The 77-page file has 76 encrypted pages, so they go through in 38 pairs starting at 1, 3
        // and so on to 75. A file with an even page count ends with one single page.
        const bool ok = page + 1 < pages ? decryptor->decryptPages(uint32_t(page), first, 2, kPageSize)
                                         : decryptor->decryptPage(uint32_t(page), first, kPageSize);
        if (!ok) {
            return false;
        }
    }
    // Compares up to the end of `out`, so `plain` must be at least as long; fixtures qualify
    // because encryption keeps the size.
    return std::equal(out.begin() + kPageSize, out.end(), plain.begin() + kPageSize);
}

// Pages 1.. decrypted `run` consecutive pages a call (the rest in a shorter last run) equal the plain file's.
bool decryptsInRuns(const Bytes &file, std::string_view password, const Bytes &plain, size_t run)
{
    adb::Error error;
    auto decryptor = decryptorFor(file, password, &error);
    if (!decryptor) {
        return false;
    }
    Bytes out = file;
    const size_t pages = out.size() / kPageSize;
    for (size_t page = 1; page < pages; page += run) {
        // The last call takes what is left. With 77 pages and runs of 5 there are 15 full runs,
        // then page 76 alone.
        if (!decryptor->decryptPages(uint32_t(page), out.data() + page * kPageSize,
                                     std::min(run, pages - page), kPageSize)) {
            return false;
        }
    }
    return std::equal(out.begin() + kPageSize, out.end(), plain.begin() + kPageSize);
}

// Leaves out page 0, which differs through descriptor and key. The size test comes first, so the
// comparison cannot run past the end of `b`; both must hold at least one page.
bool samePagesFromOne(const Bytes &a, const Bytes &b)
{
    return a.size() == b.size() && std::equal(a.begin() + kPageSize, a.end(), b.begin() + kPageSize);
}

// A hundredth of the default spin count, since building a descriptor runs the loop three times and
// opening it costs more. The damage rows search for spinCount="1000", so changing this number
// means changing them as well.
officefixture::AgileOptions fastAgile()
{
    officefixture::AgileOptions options;
    options.spinCount = 1000;
    return options;
}

// Puts a descriptor on a file whose pages stay unencrypted, which is enough for tests that expect
// the header to be refused. The key 0x1234567 is repeated in randomlyDamagedHeadersNeverCrash.
Bytes withInfo(const Bytes &plain, const Bytes &info, size_t statedLength)
{
    Bytes file = plain;
    officefixture::putInfo(file, info, statedLength);
    officefixture::setDbKey(file, 0x1234567);
    return file;
}

Bytes withXml(const Bytes &plain, const std::string &xml)
{
    Bytes info = officefixture::agileInfo(xml);
    return withInfo(plain, info, info.size());
}

// Replaces the first occurrence only. If the text is missing the run is aborted, since the row
// would otherwise test an unchanged descriptor without anyone noticing.
std::string replaced(std::string text, const std::string &from, const std::string &to)
{
    size_t at = text.find(from);
    if (at == std::string::npos) {
        qFatal("fixture text not found: %s", from.c_str());
    }
    return text.replace(at, from.size(), to);
}

// Writes little-endian, the byte order of the numbers in the encryption info. The offset is not
// checked against the size.
void putU32(Bytes &bytes, size_t offset, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i) {
        bytes[offset + i] = uint8_t(value >> (8 * i));
    }
}

} // namespace

// initTestCase fills the two byte arrays before any other slot runs, and the slots work on copies
// of them. Most fixtures are made by encrypting plain_ again, so they rest on the real file having
// been decrypted correctly.
class TestOfficeCrypto : public QObject
{
    Q_OBJECT

private:
    Bytes encrypted_; // the real file
    Bytes plain_;     // its pages decrypted, header cleared of the encryption

private slots:
    void initTestCase()
    {
        encrypted_ = officefixture::readFile(kEncryptedFile);
        // readFile returns empty bytes for a missing file, so the exact size tells both a missing
        // and a changed file from the expected one.
        QVERIFY2(encrypted_.size() == 77 * kPageSize, "test file missing");
        // This uses the decryptor under test. realFileDecryptsEveryPage checks the result by page
        // type rather than against another decryption.
        plain_ = officefixture::decryptToPlain(encrypted_, kPassword);
        QVERIFY(!plain_.empty());
    }

    // There is no plain original to compare with, so the decrypted pages are judged by their first
    // two bytes. A page decrypted with the wrong key would be very unlikely to fit that pattern 76
    // times.
    void realFileDecryptsEveryPage()
    {
        adb::Error error;
        auto decryptor = decryptorFor(encrypted_, kPassword, &error);
        QVERIFY2(decryptor, error.message.c_str());
        QCOMPARE(decryptor->scheme(), adb::office::Scheme::Rc4CryptoApi);
        QCOMPARE(decryptor->description(), std::string("RC4 CryptoAPI 128-bit"));
        // Every page of this file is a data, definition or index page: type byte 1..5, then 0x01.
        for (size_t page = 1; page < plain_.size() / kPageSize; ++page) {
            const uint8_t *p = plain_.data() + page * kPageSize;
            QVERIFY2(p[0] >= 1 && p[0] <= 5 && p[1] == 0x01, qPrintable(QString("page %1").arg(page)));
        }
        // Page 2 is the catalog's table definition.
        QCOMPARE(int(plain_[2 * kPageSize]), 0x02);
    }

    void wrongPassword_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("password");
        QTest::newRow("real file, no password") << "real"
                                                << "";
        QTest::newRow("real file, other letter case") << "real"
                                                      << "Password";
        QTest::newRow("real file, longer") << "real"
                                           << "passwordx";
        QTest::newRow("real file, prefix") << "real"
                                           << "passwor";
        QTest::newRow("agile, no password") << "agile"
                                            << "";
        QTest::newRow("agile, other letter case") << "agile"
                                                  << "Password";
        QTest::newRow("agile, non-ASCII") << "agile" << QString::fromUtf8("密码");
        QTest::newRow("rc4 40-bit, wrong") << "rc4-40"
                                           << "pass";
        // Secret and guess both begin with Zq7, so one search of the message for that text finds a
        // leak of either.
        QTest::newRow("agile, distinctive secret") << "agile-secret"
                                                   << "Zq7-guess";
    }

    // Builds the file for the row's scheme and expects the open to fail as WrongPassword, not as
    // damage.
    void wrongPassword()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, password);
        // The "real" rows match no branch below and keep this copy of Access's own file.
        Bytes file = encrypted_;
        const std::string secret = "Zq7-secret";
        if (scheme == "agile-secret") {
            file = officefixture::encryptAgile(plain_, secret, fastAgile());
        } else if (scheme == "agile") {
            file = officefixture::encryptAgile(plain_, kPassword, fastAgile());
        } else if (scheme == "rc4-40") {
            officefixture::Rc4Options options;
            options.keyBits = 40;
            file = officefixture::encryptRc4(plain_, kPassword, options);
        }
        adb::Error error;
        const std::string given = password.toStdString();
        QVERIFY(!decryptorFor(file, given, &error));
        QCOMPARE(error.kind, adb::ErrorKind::WrongPassword);
        // Neither the secret nor the guess appears in the message.
        QVERIFY(error.message.find(secret) == std::string::npos);
        QVERIFY(error.message.find("Zq7") == std::string::npos);
    }

    // The rows vary hash and key length together. SHA-1 with 128 bits and SHA-384 with 256 bits
    // also cover verifier hashes of 20 bytes, padded to 32, and of 48 bytes, which need no
    // padding.
    void agileRoundTrip_data()
    {
        QTest::addColumn<QString>("hash");
        QTest::addColumn<int>("keyBits");
        QTest::addColumn<int>("spinCount");
        QTest::addColumn<QString>("password");
        // The one row here that runs the full default spin count; the others use 1000 rounds or
        // fewer to keep the test short.
        QTest::newRow("AES-256 SHA-512, as Access writes it") << "SHA512" << 256 << 100000 << "password";
        QTest::newRow("AES-128 SHA-1") << "SHA1" << 128 << 1000 << "password";
        // A 192-bit key has 24 bytes and is padded to 32 when wrapped, so the reader has to cut it
        // back to its size.
        QTest::newRow("AES-192 SHA-256") << "SHA256" << 192 << 1000 << "password";
        QTest::newRow("AES-256 SHA-384") << "SHA384" << 256 << 1000 << "password";
        // With no rounds the key comes straight from the first hash of salt and password, the
        // lower edge of the spin count.
        QTest::newRow("no iterations") << "SHA512" << 256 << 0 << "password";
        QTest::newRow("Chinese password") << "SHA512" << 256 << 1000 << QString::fromUtf8("数据库密码");
        QTest::newRow("empty password") << "SHA512" << 256 << 1000 << "";
        // Encryptor and reader both cut the password to 255 units, so the 300 characters must
        // still open the file.
        QTest::newRow("password beyond 255 characters") << "SHA1" << 128 << 10 << QString(300, QChar('x'));
    }

    // Encrypts the plain file with the row's options and decrypts it page by page, in pairs and in
    // runs of five. The three ways must agree with the plain pages.
    void agileRoundTrip()
    {
        QFETCH(QString, hash);
        QFETCH(int, keyBits);
        QFETCH(int, spinCount);
        QFETCH(QString, password);
        officefixture::AgileOptions options;
        options.hash = hash.toStdString();
        options.keyBits = keyBits;
        options.spinCount = uint32_t(spinCount);
        const std::string pw = password.toStdString();
        const Bytes file = officefixture::encryptAgile(plain_, pw, options);
        // Makes sure the pages were changed at all; if the encryptor did nothing, a decryptor that
        // did nothing would pass below.
        QVERIFY(!samePagesFromOne(file, plain_));

        adb::Error error;
        auto decryptor = decryptorFor(file, pw, &error);
        QVERIFY2(decryptor, error.message.c_str());
        QCOMPARE(decryptor->scheme(), adb::office::Scheme::Agile);
        QCOMPARE(decryptor->description(), "agile AES-" + std::to_string(keyBits) + "-CBC/" + options.hash);
        QVERIFY(samePagesFromOne(decryptAll(file, pw), plain_));
        QVERIFY(decryptsInTwos(file, pw, plain_));
        QVERIFY(decryptsInRuns(file, pw, plain_, 5));
        // A page is not a whole number of AES blocks: refused, not over-read.
        Bytes odd(100);
        // 100 bytes are six AES blocks and four bytes over.
        QVERIFY(!decryptor->decryptPage(1, odd.data(), odd.size()));
    }

    void rc4RoundTrip_data()
    {
        QTest::addColumn<int>("keyBits");
        QTest::addColumn<QString>("description");
        // Covers the case in which rc4PageKey fills 5 key bytes up to 16 with zeros. The
        // description must still name the 40 bits from the header, not the 128 in use.
        QTest::newRow("40-bit key, used as 128 zero-filled") << 40 << "RC4 CryptoAPI 40-bit";
        // Seven key bytes are used unpadded, so zero filling is tied to 40 bits and not to short
        // keys in general.
        QTest::newRow("56-bit key") << 56 << "RC4 CryptoAPI 56-bit";
        QTest::newRow("128-bit key") << 128 << "RC4 CryptoAPI 128-bit";
    }

    void rc4RoundTrip()
    {
        QFETCH(int, keyBits);
        QFETCH(QString, description);
        officefixture::Rc4Options options;
        options.keyBits = keyBits;
        const Bytes file = officefixture::encryptRc4(plain_, kPassword, options);
        adb::Error error;
        auto decryptor = decryptorFor(file, kPassword, &error);
        QVERIFY2(decryptor, error.message.c_str());
        QCOMPARE(QString::fromStdString(decryptor->description()), description);
        QVERIFY(samePagesFromOne(decryptAll(file, kPassword), plain_));
        // Streams stepped together (two, four, four and then one to three) give the same bytes as one after
        // the other.
        QVERIFY(decryptsInTwos(file, kPassword, plain_));
        // For the 76 encrypted pages, 4 divides evenly, 5 leaves a last run of one page, 6 leaves
        // four, 7 leaves six, and 32 leaves twelve.
        for (size_t run : {4, 5, 6, 7, 32}) {
            QVERIFY2(decryptsInRuns(file, kPassword, plain_, run), std::to_string(run).c_str());
        }
    }

    void plainAceFileEncryptsBothWays()
    {
        // A second real file, unencrypted by Access, through both of our schemes.
        const Bytes plain = officefixture::readFile(kPlainAceFile);
        // Catches a missing file, which readFile returns as empty bytes, before the encryptors
        // throw on it.
        QVERIFY(plain.size() > 100 * kPageSize);
        QVERIFY(samePagesFromOne(
            decryptAll(officefixture::encryptAgile(plain, kPassword, fastAgile()), kPassword), plain));
        QVERIFY(samePagesFromOne(decryptAll(officefixture::encryptRc4(plain, kPassword), kPassword), plain));
    }

    // A row changes one piece of a good descriptor and names the expected error kind and a text
    // the message has to contain. Damaged stands for broken or contradictory content,
    // UnsupportedEncryption for a well-formed choice that the reader does not handle.
    void damagedOrUnsupportedAgile_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<adb::ErrorKind>("kind");
        QTest::addColumn<QString>("named");
        using K = adb::ErrorKind;
        // Removes the end of the encryptedKey tag, so the next closing tag turns up where an
        // attribute or the tag's end should be.
        QTest::newRow("XML cut inside a tag")
            << QByteArray("\"/></keyEncryptor>") << QByteArray("\"") << K::Damaged << "";
        // Without its closing quote the value runs on to the opening quote of the next attribute.
        QTest::newRow("unterminated attribute value")
            << QByteArray("keyBits=\"256\"") << QByteArray("keyBits=\"256") << K::Damaged << "";
        QTest::newRow("attribute without a value")
            << QByteArray("blockSize=\"16\"") << QByteArray("blockSize") << K::Damaged << "";
        QTest::newRow("no keyData") << QByteArray("<keyData ") << QByteArray("<keyDatum ") << K::Damaged
                                    << "";
        // The bracket at the end of the search text picks the uri attribute; the namespace
        // declaration earlier in the XML has the same address followed by a blank.
        QTest::newRow("no password key encryptor") << QByteArray("keyEncryptor/password\">")
                                                   << QByteArray("keyEncryptor/other\">") << K::Damaged << "";
        QTest::newRow("certificate key encryptor only")
            << QByteArray("uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/password\"")
            << QByteArray("uri=\"http://schemas.microsoft.com/office/2006/keyEncryptor/certificate\"")
            << K::UnsupportedEncryption << "certificate";
        QTest::newRow("salt not base64")
            << QByteArray("saltValue=\"") << QByteArray("saltValue=\"*") << K::Damaged << "";
        // The salt itself still decodes to 16 bytes, so it is the contradiction between size and
        // data that is refused.
        QTest::newRow("salt size disagrees with the salt")
            << QByteArray("saltSize=\"16\"") << QByteArray("saltSize=\"12\"") << K::Damaged << "salt size";
        QTest::newRow("salt size zero")
            << QByteArray("saltSize=\"16\"") << QByteArray("saltSize=\"0\"") << K::Damaged << "salt size";
        QTest::newRow("key size not an AES size")
            << QByteArray("keyBits=\"256\"") << QByteArray("keyBits=\"100\"") << K::Damaged << "key size";
        // The number does not fit in 32 bits. It must be refused as it is, not wrapped round to a
        // smaller one.
        QTest::newRow("key size huge") << QByteArray("keyBits=\"256\"")
                                       << QByteArray("keyBits=\"99999999999999\"") << K::Damaged << "keyBits";
        QTest::newRow("block size not 16")
            << QByteArray("blockSize=\"16\"") << QByteArray("blockSize=\"8\"") << K::Damaged << "block size";
        QTest::newRow("hash size wrong")
            << QByteArray("hashSize=\"64\"") << QByteArray("hashSize=\"20\"") << K::Damaged << "hash size";
        // 4000000000 still fits in an unsigned 32-bit number, so it takes an explicit limit to
        // refuse it. Without one, opening the file would run four thousand million hash rounds.
        QTest::newRow("spin count over the limit")
            << QByteArray("spinCount=\"1000\"") << QByteArray("spinCount=\"4000000000\"") << K::Damaged
            << "spinCount";
        QTest::newRow("spin count not a number")
            << QByteArray("spinCount=\"1000\"") << QByteArray("spinCount=\"-5\"") << K::Damaged
            << "spinCount";
        // Puts a short value in front and leaves the real one behind as an attribute named x, so
        // the XML stays well formed and the length is the sole fault.
        QTest::newRow("encrypted key value too short")
            << QByteArray("encryptedKeyValue=\"")
            << QByteArray("encryptedKeyValue=\"AAAAAAAAAAAAAAAAAAAAAA==\" x=\"") << K::Damaged << "";
        // The attribute is renamed rather than removed, which also shows that unknown names do not
        // stand in for required ones.
        QTest::newRow("missing verifier")
            << QByteArray("encryptedVerifierHashInput=") << QByteArray("encryptedVerifierHashOutput=")
            << K::Damaged << "encryptedVerifierHashInput";
        QTest::newRow("unknown cipher")
            << QByteArray("cipherAlgorithm=\"AES\"") << QByteArray("cipherAlgorithm=\"Serpent\"")
            << K::UnsupportedEncryption << "Serpent";
        QTest::newRow("cipher RC2") << QByteArray("cipherAlgorithm=\"AES\"")
                                    << QByteArray("cipherAlgorithm=\"RC2\"") << K::UnsupportedEncryption
                                    << "RC2";
        QTest::newRow("cipher-feedback chaining")
            << QByteArray("ChainingModeCBC") << QByteArray("ChainingModeCFB") << K::UnsupportedEncryption
            << "ChainingModeCFB";
        QTest::newRow("hash MD5") << QByteArray("hashAlgorithm=\"SHA512\"")
                                  << QByteArray("hashAlgorithm=\"MD5\"") << K::UnsupportedEncryption << "MD5";
        // The name from the file is quoted in the error, and its two control characters must come
        // out as question marks.
        QTest::newRow("control characters in a name")
            << QByteArray("cipherAlgorithm=\"AES\"") << QByteArray("cipherAlgorithm=\"A\x01\x7f\"")
            << K::UnsupportedEncryption << "A??";
        // Hostile XML: no document type is read at all, so no entity can expand or load.
        const QByteArray prolog("?>\r\n<encryption ");
        // Each of the entities b to i repeats the one before it ten times. Starting from the ten
        // letters of a, the single reference to i would expand to 10^9 characters.
        QTest::newRow("entity expansion (billion laughs)")
            << prolog
            << QByteArray("?>\r\n<!DOCTYPE encryption [<!ENTITY a \"aaaaaaaaaa\">"
                          "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c "
                          "\"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                          "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\"><!ENTITY e "
                          "\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">"
                          "<!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\"><!ENTITY g "
                          "\"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">"
                          "<!ENTITY h \"&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;\"><!ENTITY i "
                          "\"&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;\">"
                          "]>\r\n<encryption lol=\"&i;\" ")
            << K::Damaged << "document type";
        QTest::newRow("external document type")
            << prolog
            << QByteArray(
                   "?>\r\n<!DOCTYPE encryption SYSTEM \"http://127.0.0.1:9/encryption.dtd\">\r\n<encryption ")
            << K::Damaged << "document type";
        QTest::newRow("external parameter entity")
            << prolog
            << QByteArray("?>\r\n<!DOCTYPE encryption [<!ENTITY % p SYSTEM \"file:///etc/passwd\"> %p;]>"
                          "\r\n<encryption ")
            << K::Damaged << "document type";
        // The document declares no entities, so a reference other than XML's built-in ones has no
        // meaning and makes the XML broken.
        QTest::newRow("undeclared entity in a value")
            << QByteArray("cipherAlgorithm=\"AES\"") << QByteArray("cipherAlgorithm=\"&aes;\"") << K::Damaged
            << "broken XML";
        // The extra letter makes the tag name the outer element while the inner one is still open.
        QTest::newRow("end tag that closes another element")
            << QByteArray("</keyEncryptor>") << QByteArray("</keyEncryptors>") << K::Damaged << "broken XML";
        // libcrypto's base64 decoder stops at '-' (its end marker) and ignores what follows.
        QTest::newRow("salt with a minus sign")
            << QByteArray("saltValue=\"") << QByteArray("saltValue=\"AAAA-") << K::Damaged << "saltValue";
        // The real salt follows the inserted padding. A decoder that stopped at the first padding
        // would take a one-byte salt and never see the rest.
        QTest::newRow("salt with data after padding")
            << QByteArray("saltValue=\"") << QByteArray("saltValue=\"AA==") << K::Damaged << "saltValue";
        // A 16-byte salt is 22 digits and two padding signs. One digit more makes 23 before the
        // padding, 25 characters in all, which is no multiple of four.
        QTest::newRow("salt of one base64 digit too many")
            << QByteArray("saltValue=\"") << QByteArray("saltValue=\"A") << K::Damaged << "saltValue";
    }

    // Applies the row's replacement to a fresh descriptor. The pages stay plain, because the
    // decryptor must be refused from the header alone.
    void damagedOrUnsupportedAgile()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(adb::ErrorKind, kind);
        QFETCH(QString, named);
        std::string xml = officefixture::agileXml(kPassword, fastAgile());
        // The first keyData and encryptedKey both carry most parameters; changing the first suffices.
        xml = replaced(xml, from.toStdString(), to.toStdString());
        adb::Error error;
        QVERIFY(!decryptorFor(withXml(plain_, xml), kPassword, &error));
        QCOMPARE(error.kind, kind);
        QVERIFY2(error.message.find(named.toStdString()) != std::string::npos, error.message.c_str());
        // Text from the file may be quoted in the message, which has to stay on a single line all
        // the same.
        QVERIFY(error.message.find('\n') == std::string::npos);
    }

    // Odd but acceptable spellings of the same descriptor: unlike the damage rows, each of these
    // must open the file.
    void agileDescriptionVariantsOpen_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        // The first of each is in keyData, whose salt makes the page IVs: a misread shows in the pages.
        QTest::newRow("line breaks inside a base64 value")
            << QByteArray("saltValue=\"") << QByteArray("saltValue=\"\r\n  ");
        // The search text matches first at the end of keyData's salt, whose 16 bytes encode with
        // two padding signs.
        QTest::newRow("base64 without its padding") << QByteArray("==\"/>") << QByteArray("\"/>");
        QTest::newRow("single-quoted value") << QByteArray("cipherChaining=\"ChainingModeCBC\"")
                                             << QByteArray("cipherChaining='ChainingModeCBC'");
        // Character 65 is A, so the value reads AES once the reference is resolved.
        QTest::newRow("character reference in a value")
            << QByteArray("cipherAlgorithm=\"AES\"") << QByteArray("cipherAlgorithm=\"&#65;ES\"");
        QTest::newRow("comment and processing instruction")
            << QByteArray("<keyData ") << QByteArray("<!-- Access --><?note x?><keyData ");
        QTest::newRow("bytes after the root element")
            << QByteArray("</encryption>") << QByteArray("</encryption>\r\n\x01<junk");
        // The bytes are still UTF-8. The declaration must not make the reader decode them as
        // UTF-16.
        QTest::newRow("encoding declared as something else")
            << QByteArray("encoding=\"UTF-8\"") << QByteArray("encoding=\"UTF-16\"");
    }

    // Encrypts first and then swaps in the reworded descriptor. Both come from the same fastAgile
    // options, so salts and keys agree and just the spelling differs. putInfo leaves the database
    // key at 0x3E alone.
    void agileDescriptionVariantsOpen()
    {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        Bytes file = officefixture::encryptAgile(plain_, kPassword, fastAgile());
        const std::string xml =
            replaced(officefixture::agileXml(kPassword, fastAgile()), from.toStdString(), to.toStdString());
        officefixture::putInfo(file, officefixture::agileInfo(xml));
        QVERIFY(samePagesFromOne(decryptAll(file, kPassword), plain_));
    }

    // Rows damage the binary part of the encryption info: either a 32-bit number at an offset into
    // it, or the length stated in front of it. The offsets follow the layouts that agileInfo and
    // rc4Info write.
    void damagedOrUnsupportedInfo_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("offset"); // into the info bytes; -1: none
        QTest::addColumn<uint>("value");
        QTest::addColumn<int>("statedDelta"); // added to the stated length
        QTest::addColumn<adb::ErrorKind>("kind");
        QTest::addColumn<QString>("named");
        using K = adb::ErrorKind;
        // The info starts at 0x299 + 2 = 667, so 4000 bytes on top of its real length pass the
        // 4096-byte page whatever the XML's size.
        QTest::newRow("length runs past the header page")
            << "agile" << -1 << 0u << 4000 << K::Damaged << "header page";
        // The large negative number is clamped to 2 in the test, which leaves only half of the
        // four version bytes inside the stated length.
        QTest::newRow("truncated to the version")
            << "agile" << -1 << 0u << -100000 << K::Damaged << "too short";
        // Offset 4 is the reserved number after the version, which agileInfo writes as 0x40.
        QTest::newRow("agile reserved value") << "agile" << 4 << 0x41u << 0 << K::Damaged << "agile";
        QTest::newRow("agile XML cut short") << "agile" << -1 << 0u << -300 << K::Damaged << "";
        // Stored little-endian, the value gives the two 16-bit halves 3 and 3, so it replaces
        // version 4.4 with 3.3.
        QTest::newRow("extensible encryption")
            << "agile" << 0 << 0x00030003u << 0 << K::UnsupportedEncryption << "extensible";
        QTest::newRow("binary-document RC4")
            << "agile" << 0 << 0x00010001u << 0 << K::UnsupportedEncryption << "Office binary RC4";
        QTest::newRow("unknown version")
            << "agile" << 0 << 0x00090009u << 0 << K::UnsupportedEncryption << "9.9";
        // Offset 8 holds the length of the header that follows. 5000 is more than the whole info,
        // while 8 in the next row is less than the header's fixed numbers take.
        QTest::newRow("header length past the info")
            << "rc4" << 8 << 5000u << 0 << K::Damaged << "header length";
        QTest::newRow("header length too small") << "rc4" << 8 << 8u << 0 << K::Damaged << "header length";
        // The info is 198 bytes and its last 20 are the encrypted verifier hash, so a stated
        // length of 188 cuts that hash in half.
        QTest::newRow("verifier truncated") << "rc4" << -1 << 0u << -10 << K::Damaged << "truncated";
        // 138 is 12 bytes in front of the header plus the 126 of the header itself. A longer or
        // shorter provider name in rc4Info would move it.
        QTest::newRow("salt size 8") << "rc4" << 138 << 8u << 0 << K::Damaged << "salt size";
        // 174 is the salt size at 138 plus its own 4 bytes, 16 of salt and 16 of encrypted
        // verifier.
        QTest::newRow("verifier hash size 16")
            << "rc4" << 174 << 16u << 0 << K::Damaged << "verifier hash size";
        // Offset 28 is the key size, the fifth number of the header. 200 lies above the 128 bits
        // that rc4RoundTrip goes up to, and 36 is not a whole number of bytes.
        QTest::newRow("key size 200 bits") << "rc4" << 28 << 200u << 0 << K::Damaged << "key size";
        QTest::newRow("key size 36 bits") << "rc4" << 28 << 36u << 0 << K::Damaged << "key size";
        QTest::newRow("standard AES encryption")
            << "rc4" << 12 << 0x24u << 0 << K::UnsupportedEncryption << "standard encryption";
        // Offsets 20 and 24 are the cipher and hash numbers, where rc4Info writes 0x6801 and
        // 0x8004. The message names the number it found in hexadecimal.
        QTest::newRow("CryptoAPI AES-128 algorithm")
            << "rc4" << 20 << 0x660Eu << 0 << K::UnsupportedEncryption << "0x660E";
        QTest::newRow("CryptoAPI MD5 hash")
            << "rc4" << 24 << 0x8003u << 0 << K::UnsupportedEncryption << "0x8003";
    }

    // Builds a good info for the row's scheme, changes a number or the stated length, and expects
    // a refusal with the right kind and wording.
    void damagedOrUnsupportedInfo()
    {
        QFETCH(QString, scheme);
        QFETCH(int, offset);
        QFETCH(uint, value);
        QFETCH(int, statedDelta);
        QFETCH(adb::ErrorKind, kind);
        QFETCH(QString, named);
        Bytes info = scheme == "agile"
                         ? officefixture::agileInfo(officefixture::agileXml(kPassword, fastAgile()))
                         : officefixture::rc4Info(kPassword, {});
        if (offset >= 0) {
            putU32(info, size_t(offset), value);
        }
        // Calculated in signed numbers, because adding -100000 to an unsigned size would wrap
        // round to a huge length instead of falling below 2.
        const size_t stated = size_t(std::max<long>(2, long(info.size()) + statedDelta));
        adb::Error error;
        QVERIFY(!decryptorFor(withInfo(plain_, info, stated), kPassword, &error));
        QCOMPARE(error.kind, kind);
        QVERIFY2(error.message.find(named.toStdString()) != std::string::npos, error.message.c_str());
    }

    void headerPageTooShort()
    {
        adb::Error error;
        // The page ends after the first of the two length bytes, so even reading the length would
        // run past its end.
        Bytes page(kInfoOffsetPlus(1), 0);
        QVERIFY(!adb::office::PageDecryptor::create(page, 0, kPassword, &error));
        QCOMPARE(error.kind, adb::ErrorKind::Damaged);
    }

    void randomlyDamagedHeadersNeverCrash_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("agile") << "agile";
        QTest::newRow("rc4") << "rc4";
    }

    // Opens 3000 damaged copies of a header page. A copy may still open or may fail; what counts
    // is that no read leaves the page and that a failure carries an expected kind and a message.
    void randomlyDamagedHeadersNeverCrash()
    {
        // Run under AddressSanitizer in the sanitizer build: any over-read fails there.
        QFETCH(QString, scheme);
        officefixture::AgileOptions agile;
        agile.spinCount = 1; // damaged salts still derive keys; keep each open cheap
        const Bytes info = scheme == "agile"
                               ? officefixture::agileInfo(officefixture::agileXml(kPassword, agile))
                               : officefixture::rc4Info(kPassword, {});
        const Bytes good = withInfo(plain_, info, info.size());
        // The seeds are fixed and std::mt19937 gives the same numbers everywhere, so a failing
        // round can be repeated.
        std::mt19937 random(scheme == "agile" ? 7 : 11);
        int opened = 0;
        for (int round = 0; round < 3000; ++round) {
            Bytes page(good.begin(), good.begin() + kPageSize);
            const int changes = 1 + int(random() % 4);
            for (int c = 0; c < changes; ++c) {
                // The range covers the two length bytes as well as the info, so stated lengths
                // that are too long or too short come up too.
                const size_t at = officefixture::kInfoOffset + random() % (info.size() + 2);
                // About one change in three replaces the byte; the others flip a single bit, which
                // leaves more of the structure intact and so gets further into the parser.
                page[at] = random() % 3 == 0 ? uint8_t(random()) : uint8_t(page[at] ^ (1u << (random() % 8)));
            }
            // Every tenth page is also cut off somewhere in the length field or the info, so the
            // stated length then points past the bytes that exist.
            if (round % 10 == 0) {
                page.resize(officefixture::kInfoOffset + random() % (info.size() + 2));
            }
            adb::Error error;
            auto decryptor = adb::office::PageDecryptor::create(page, 0x1234567, kPassword, &error);
            // Damage to bytes that are not checked, such as the integrity element of the agile
            // XML, leaves the header usable.
            if (decryptor) {
                ++opened;
                Bytes data(good.begin() + kPageSize, good.begin() + 2 * kPageSize);
                // The result is not looked at: the page was never encrypted, and the call is made
                // for its memory accesses.
                decryptor->decryptPage(1, data.data(), data.size());
            } else {
                QVERIFY(error.kind == adb::ErrorKind::Damaged ||
                        error.kind == adb::ErrorKind::UnsupportedEncryption ||
                        error.kind == adb::ErrorKind::WrongPassword);
                QVERIFY(!error.message.empty());
            }
        }
        // The count is printed, not tested. If it came near 0 or 3000, the damage would be
        // reaching few of the paths.
        qInfo("%d of 3000 damaged headers still opened", opened);
    }

    void passwordEncoding_data()
    {
        QTest::addColumn<QByteArray>("utf8");
        QTest::addColumn<QByteArray>("utf16le");
        // The lengths are given because the expected bytes contain zeros, at which a QByteArray
        // made from a plain C string would end.
        QTest::newRow("ASCII") << QByteArray("ab") << QByteArray("a\0b\0", 4);
        QTest::newRow("Chinese") << QByteArray("密") << QByteArray("\xc6\x5b", 2);
        // The character is U+1F600. Less 0x10000 that leaves 0xF600, which splits into the units
        // D83D and DE00, each stored low byte first.
        QTest::newRow("outside the BMP, a surrogate pair")
            << QByteArray("\xf0\x9f\x98\x80") << QByteArray("\x3d\xd8\x00\xde", 4);
        QTest::newRow("invalid byte becomes U+FFFD") << QByteArray("\xff") << QByteArray("\xfd\xff", 2);
        // Each of the two bytes is replaced by itself, so the result is two U+FFFD and not one.
        // The truncated sequence below follows the same rule.
        QTest::newRow("overlong form becomes U+FFFD")
            << QByteArray("\xc0\xaf") << QByteArray("\xfd\xff\xfd\xff", 4);
        QTest::newRow("truncated sequence at the end")
            << QByteArray("a\xe5\xaf") << QByteArray("a\0\xfd\xff\xfd\xff", 6);
    }

    void passwordEncoding()
    {
        QFETCH(QByteArray, utf8);
        QFETCH(QByteArray, utf16le);
        const std::string out = adb::office::passwordUtf16le(utf8.toStdString());
        QCOMPARE(QByteArray(out.data(), qsizetype(out.size())), utf16le);
    }

    void passwordTruncatedAt255Units()
    {
        // 255 units of two bytes each make 510 bytes.
        QCOMPARE(adb::office::passwordUtf16le(std::string(300, 'x')).size(), size_t(510));
        // A surrogate pair that would straddle the limit is left out whole.
        const std::string text = std::string(254, 'x') + "\xf0\x9f\x98\x80";
        // 254 letters and a pair would be 256 units. Keeping half the pair would fill the limit
        // but leave a lone surrogate, so 254 units, or 508 bytes, remain.
        QCOMPARE(adb::office::passwordUtf16le(text).size(), size_t(508));
    }

    // Through the reader: the encrypted files read exactly like the plain one.
    void readerExportsTable1_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("the real file, RC4 CryptoAPI as Access wrote it") << "real";
        QTest::newRow("the real file, opened from its path") << "path";
        QTest::newRow("agile AES-256/SHA-512, as Access 2010 and later write it") << "agile";
        QTest::newRow("agile AES-128/SHA-1") << "agile-sha1";
        QTest::newRow("RC4 CryptoAPI 40-bit") << "rc4-40";
        QTest::newRow("the decrypted copy, unencrypted") << "plain";
    }

    // Takes each form of the same database through the public reader and compares the table with
    // one fixed CSV text, so a difference between the forms shows at once.
    void readerExportsTable1()
    {
        QFETCH(QString, form);
        Bytes file = encrypted_;
        std::string password = kPassword;
        if (form == "agile") {
            // Uses the default options, including the full 100000 rounds, unlike the other agile
            // fixtures read here.
            file = officefixture::encryptAgile(plain_, kPassword);
        } else if (form == "agile-sha1") {
            officefixture::AgileOptions options = fastAgile();
            options.hash = "SHA1";
            options.keyBits = 128;
            file = officefixture::encryptAgile(plain_, kPassword, options);
        } else if (form == "rc4-40") {
            officefixture::Rc4Options options;
            options.keyBits = 40;
            file = officefixture::encryptRc4(plain_, kPassword, options);
        } else if (form == "plain") {
            // The decrypted copy must also pass as an unencrypted file, which checks the header
            // cleaning in decryptToPlain.
            file = plain_;
            password.clear();
        }
        adb::Error error;
        // For "path" the reader loads the file itself and the bytes in `file` are not used.
        auto db = form == "path" ? adb::Database::open(kEncryptedFile, password, &error)
                                 : adb::Database::fromBytes(file, password, &error);
        QVERIFY2(db, error.message.c_str());
        QCOMPARE(db->format(), adb::Format::Ace);
        QCOMPARE(db->tableNames(), std::vector<std::string>{"Table1"});
        auto table = db->readTable("Table1", &error);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(table->columns.size(), size_t(2));
        QCOMPARE(table->columns[0].name, std::string("ID"));
        QCOMPARE(table->columns[1].name, std::string("Data"));
        QCOMPARE(adb::exportCsv(*table), std::string("ID,Data\n1,\"One\"\n2,\"Two\"\n3,\"Three\"\n"));
    }

    // A table of many blocks is scanned with the next block decrypted ahead on a second thread, between
    // reads of its long values elsewhere in the file; none of that may change what it reads as.
    void largeTableReadsAsThePlainOne_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::newRow("RC4 CryptoAPI") << "rc4";
        QTest::newRow("agile") << "agile";
    }

    // Writes a large table, encrypts it, and compares what the reader gets from the plain and the
    // encrypted copy. The second half fetches the rows by location in reverse, so blocks are not
    // needed in file order.
    void largeTableReadsAsThePlainOne()
    {
        QFETCH(QString, scheme);
        adb::WriteTable written{"parts", {"Code", "Note", "Memo"}, {}};
        for (int r = 0; r < 20000; ++r) {
            std::optional<std::string> memo;
            // Every 53rd row gets a memo of more than 3000 characters, 378 rows in all, and the
            // other rows keep a null. The long values interrupt the scan with reads elsewhere in
            // the file.
            if (r % 53 == 0)
                memo = std::string(3000 + r % 700, char('a' + r % 26)) + std::to_string(r);
            written.rows.push_back({"C" + std::to_string(r), "Ω" + std::to_string(r * 31), memo});
        }
        adb::Error error;
        auto plain = adb::writeBytes({written}, {}, &error);
        QVERIFY2(plain, error.message.c_str());
        // Has to come before the encryption below, as encrypted copies and the plain reference
        // both take their header from this file.
        officefixture::labelAsAce(*plain);
        // At least 640 pages are wanted, so that the scan passes over many blocks; a table that
        // shrank below that would no longer test reading ahead.
        QVERIFY(plain->size() > 20 * 32 * kPageSize);
        const Bytes file = scheme == "rc4" ? officefixture::encryptRc4(*plain, kPassword)
                                           : officefixture::encryptAgile(*plain, kPassword, fastAgile());

        auto expected = adb::Database::fromBytes(*plain, "", &error);
        QVERIFY2(expected, error.message.c_str());
        auto db = adb::Database::fromBytes(file, kPassword, &error);
        QVERIFY2(db, error.message.c_str());
        const auto whole = expected->readTable("parts", &error);
        QVERIFY2(whole, error.message.c_str());
        const auto table = db->readTable("parts", &error);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(table->rowCount(), written.rows.size());
        // QVERIFY instead of QCOMPARE, which would try to print the two very long texts on a
        // mismatch.
        QVERIFY(adb::exportCsv(*table) == adb::exportCsv(*whole));

        // Rows by where they lie, last first: blocks in no order.
        std::vector<uint32_t> locations;
        // Reading a single column is enough here, as the call is made for the row locations.
        QVERIFY2(db->readColumns("parts", {"Code"}, &locations, &error), error.message.c_str());
        std::vector<uint32_t> backwards(locations.rbegin(), locations.rend());
        const auto rows = db->readRowsAt("parts", backwards, &error);
        QVERIFY2(rows, error.message.c_str());
        QCOMPARE(rows->rowCount(), whole->rowCount());
        for (size_t r = 0; r < whole->rowCount(); r += 97) {
            // Row r of the reversed result is row count - 1 - r of the scan: with 20000 rows, 0
            // matches 19999 and 97 matches 19902. Checking every 97th row keeps the loop short.
            const size_t from = whole->rowCount() - 1 - r;
            for (size_t c = 0; c < 3; ++c)
                QCOMPARE(rows->column(c).value(r), whole->column(c).value(from));
        }
    }

    // The texts are what a user of the reader gets to see, so changing a message there means
    // changing it here.
    void readerRefusesWrongPasswordAndDamage_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("damageAt"); // offset into the encryption info; -1: none
        QTest::addColumn<adb::ErrorKind>("kind");
        QTest::addColumn<QString>("message");
        using K = adb::ErrorKind;
        QTest::newRow("no password") << "" << -1 << K::WrongPassword
                                     << "The database needs a password, and none was given.";
        QTest::newRow("wrong password")
            << "Password" << -1 << K::WrongPassword << "The database password is wrong.";
        // Offset 138 is the salt size in the layout that rc4Info writes as well. The expected text
        // shows that damage to the header is reported for page 0.
        QTest::newRow("salt size damaged") << kPassword << 138 << K::Damaged << "page 0";
        // Offset 0 is the low byte of the version: 4 becomes 0x51, a version the reader does not
        // know.
        QTest::newRow("encryption version damaged")
            << kPassword << 0 << K::UnsupportedEncryption << "not supported: encryption version";
    }

    void readerRefusesWrongPasswordAndDamage()
    {
        QFETCH(QString, password);
        QFETCH(int, damageAt);
        QFETCH(adb::ErrorKind, kind);
        QFETCH(QString, message);
        Bytes file = encrypted_;
        if (damageAt >= 0) {
            // XOR with a number other than zero is certain to change the byte, which writing a
            // fixed value would not be. The 2 skips the length field.
            file[officefixture::kInfoOffset + 2 + size_t(damageAt)] ^= 0x55;
        }
        adb::Error error;
        QVERIFY(!adb::Database::fromBytes(file, password.toStdString(), &error));
        QCOMPARE(error.kind, kind);
        QVERIFY2(error.message.find(message.toStdString()) != std::string::npos, error.message.c_str());
        QCOMPARE(error.page, uint32_t(0));
    }

    // Unlike randomlyDamagedHeadersNeverCrash this goes on to read the tables, so a header that
    // opens with a wrong idea of the pages is followed through to the table reader.
    void readerSurvivesDamagedEncryptionHeaders()
    {
        // The whole path, open and read, on the real file with its descriptor damaged at random.
        std::mt19937 random(5);
        std::map<adb::ErrorKind, int> outcomes;
        for (int round = 0; round < 400; ++round) {
            Bytes file = encrypted_;
            const int changes = 1 + int(random() % 3);
            for (int c = 0; c < changes; ++c) {
                // 200 bytes are the length field and 198 bytes of info, the size rc4Info produces.
                // The new byte may happen to equal the old one.
                file[officefixture::kInfoOffset + random() % 200] = uint8_t(random());
            }
            adb::Error error;
            auto db = adb::Database::fromBytes(file, kPassword, &error);
            if (db) {
                for (const std::string &name : db->tableNames()) {
                    if (!db->readTable(name, &error)) {
                        // Once the database is open the password has been accepted, so a table
                        // that cannot be read must be reported as damage.
                        QCOMPARE(error.kind, adb::ErrorKind::Damaged);
                    }
                }
            } else {
                QVERIFY2(error.kind == adb::ErrorKind::Damaged ||
                             error.kind == adb::ErrorKind::WrongPassword ||
                             error.kind == adb::ErrorKind::UnsupportedEncryption,
                         error.message.c_str());
            }
            // Rounds that opened are counted under None, even when a table failed to read and left
            // its kind in `error`.
            ++outcomes[db ? adb::ErrorKind::None : error.kind];
        }
        // Most damage to the salt or verifier shows as a wrong password: the key no longer checks out.
        QVERIFY(outcomes[adb::ErrorKind::WrongPassword] > 0);
        // Both kinds must come up at least once, which shows that the damage reached the structure
        // checks as well as the password check.
        QVERIFY(outcomes[adb::ErrorKind::Damaged] > 0);
    }

private:
    static size_t kInfoOffsetPlus(size_t n) { return officefixture::kInfoOffset + n; }
};

// Runs with a QCoreApplication and without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestOfficeCrypto)
#include "tst_officecrypto.moc"
