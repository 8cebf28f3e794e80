// Page 0: which format the file is in and so where things lie (PageLayout), the code page, the database
// key that says how pages are encoded or encrypted, and the Jet password.
#include "ReaderInternal.h"

#include "access/crypto/OfficeCrypto.h"
#include "access/crypto/Rc4.h"
#include "access/text/Utf8.h"

#include <algorithm>

namespace adb::detail {

namespace {

PageLayout jet3Layout()
{
    PageLayout l;
    l.jet3 = true;
    l.pageSize = 2048;
    l.rowCountOffset = 8;
    l.headerMaskLength = 126;
    l.rowsOffset = 12;
    l.varColumnsOffset = 23;
    l.columnsOffset = 25;
    l.realIndexesOffset = 31;
    l.usageMapOffset = 35;
    l.columnsStart = 43;
    l.realIndexEntry = 8;
    l.columnEntry = 18;
    l.columnNumber = 1;
    l.columnVarIndex = 3;
    l.columnScale = 9;
    l.columnFlags = 13;
    l.columnFixedOffset = 14;
    l.columnLength = 16;
    return l;
}

} // namespace

// `firstBytes` holds the file's first page, or all of the file when it is shorter.
bool JetDatabase::readHeader(const uint8_t *firstBytes, size_t firstSize, std::string_view password,
                             Error *error)
{
    static const char jetMagic[] = "Standard Jet DB";
    static const char aceMagic[] = "Standard ACE DB";
    if (firstSize < 0x20 || firstBytes[0] != 0 ||
        (std::memcmp(firstBytes + 4, jetMagic, 16) != 0 && std::memcmp(firstBytes + 4, aceMagic, 16) != 0))
        return setError(error, ErrorKind::NotAccessFile, "The file is not an Access-format database.");

    FileInfo &info = info_;
    uint8_t version = firstBytes[0x14];
    if (version == 0) {
        info.format = Format::Jet3;
        info.layout = jet3Layout();
    } else {
        info.format = version == 1 ? Format::Jet4 : Format::Ace;
        info.layout = PageLayout{};
    }
    const uint32_t pageSize = info.layout.pageSize;
    if (info.fileSize > maxFileBytes)
        return setError(error, ErrorKind::TooLarge,
                        "The file is larger than 2 GB, the most an Access-format database holds.");
    if (info.fileSize < pageSize || firstSize < pageSize)
        return damaged(error, 0, "the header page is cut short");
    if (info.fileSize % pageSize != 0)
        return damaged(error, uint32_t(std::min<uint64_t>(info.fileSize / pageSize, UINT32_MAX)),
                       "the file ends inside this page");
    info.pageCount = uint32_t(info.fileSize / pageSize);

    info.header.assign(firstBytes, firstBytes + pageSize);
    rc4Apply(jetHeaderMaskKey, sizeof jetHeaderMaskKey, &info.header[0x18], info.layout.headerMaskLength);
    info.codePage = get16(&info.header[0x3C]);
    info.databaseKey = get32(&info.header[0x3E]);

    bool office = info.format == Format::Ace && info.databaseKey != 0;
    if (office) {
        // Access 2007 and later keep an encryption descriptor here instead of encoding pages with the key;
        // the password opens it, and the Jet password field means nothing in such a file.
        auto decryptor = office::PageDecryptor::create(info.header, info.databaseKey, password, error);
        if (!decryptor)
            return false;
        info.decoder = officePageDecoder(std::move(decryptor));
    }
    if (info.pageCount < 3)
        return damaged(error, info.pageCount, "the file ends before the catalog");
    if (info.databaseKey != 0 && !office)
        info.decoder = rc4PageDecoder(info.databaseKey);
    return office || checkPassword(password, error);
}

bool JetDatabase::checkPassword(std::string_view password, Error *error) const
{
    const std::vector<uint8_t> &header = info_.header;
    bool matches = true;
    bool stored = false;
    if (info_.layout.jet3) {
        const uint8_t *field = &header[0x42];
        size_t length = 0;
        while (length < 20 && field[length] != 0)
            ++length;
        stored = length != 0;
        if (stored)
            matches = textToUtf8(info_, field, length) == password;
    } else {
        // The 40-byte UCS-2 field is also masked with the creation date's whole days.
        uint8_t mask[4];
        double created = getDouble(&header[0x72]);
        int32_t days = 0;
        if (created > -2147483648.0 && created < 2147483648.0)
            days = int32_t(created);
        uint32_t udays = uint32_t(days);
        for (int i = 0; i < 4; ++i)
            mask[i] = uint8_t(udays >> (8 * i));
        std::u16string storedText;
        for (size_t i = 0; i < 20; ++i) {
            uint8_t lo = header[0x42 + 2 * i] ^ mask[(2 * i) % 4];
            uint8_t hi = header[0x42 + 2 * i + 1] ^ mask[(2 * i + 1) % 4];
            char16_t c = char16_t(lo | (hi << 8));
            if (c == 0)
                break;
            storedText.push_back(c);
        }
        stored = !storedText.empty();
        if (stored)
            matches = utf8::toUtf16(password) == storedText;
    }
    if (stored && !matches) {
        return setError(error, ErrorKind::WrongPassword,
                        password.empty() ? "The database needs a password, and none was given."
                                         : "The database password is wrong.");
    }
    return true;
}

} // namespace adb::detail
