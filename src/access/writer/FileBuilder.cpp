/*
 * Builds a whole database image in memory, as pages in a shared store whose order of allocation
 * decides their numbers. The build checks the password and table names, reserves the first three
 * pages, then writes the tables with their usage maps, the catalog that points to them, and
 * finally the header. Short long values share a current page that is kept between calls. Steps
 * that can fail return false, which ends the build. Pages stay unencoded here; the page key is
 * applied when they are copied out.
 */
#include "FileBuilder.h"

#include "access/crypto/Rc4.h"
#include "access/text/Utf8.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

namespace adb::writer {

Error makeError(ErrorKind kind, std::string message)
{
    Error e;
    e.kind = kind;
    e.message = std::move(message);
    return e;
}

// Control bytes come out as \x0A and the like, so a message stays on one line. Bytes from 0x80 up
// pass unchanged, which keeps UTF-8 names readable.
std::string quotedName(std::string_view name)
{
    std::string text = "\"";
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7F) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            text += char(c);
        }
    }
    return text + "\"";
}

// Rows are counted from 1 in messages: index 0 is reported as row 1.
std::string cell(const WriteTable &table, size_t row, size_t column)
{
    return "table " + quotedName(table.name) + " row " + std::to_string(row + 1) + " column " +
           quotedName(table.columns[column]);
}

// Besides checking, this fills `name16`, which the callers go on to store and compare. The length
// limit counts UTF-16 units, so a character beyond U+FFFF takes two.
bool FileBuilder::checkName(const std::string &what, const std::string &name, std::u16string &name16)
{
    if (!utf8::toUtf16Strict(name, name16))
        return fail(what + " is not valid UTF-8");
    if (name16.empty())
        return fail(what + " is empty");
    if (name16.size() > MaxNameChars)
        return fail(what + " " + quotedName(name) + " is longer than " + std::to_string(MaxNameChars) +
                    " characters");
    for (char16_t u : name16) {
        // U+FEFF is refused too: in little-endian order it is FF FE, the mark that starts
        // compressed text.
        if (u < 0x20 || u == 0x7F || u == 0xFEFF)
            return fail(what + " " + quotedName(name) + " contains a control character");
    }
    return true;
}

bool FileBuilder::checkSize()
{
    // Runs after pages have been added, so the store may already be past the limit when this
    // reports it.
    if (store_.count() > MaxPages)
        return fail("the file would be larger than 2 GB, the format's limit");
    return true;
}

// Puts a memo's bytes on long-value pages and fills the row's 12-byte memo header. One row when it fits on a
// page, otherwise a chain of rows each starting with the (page << 8 | row) of the next.
bool FileBuilder::writeLongValue(const uint8_t *data, size_t length, uint8_t header[longValueHeader])
{
    uint8_t lval[4];
    put32(lval, 0, longValueOwner);
    std::memset(header, 0, longValueHeader);
    put24(header, 0, uint32_t(length));
    if (length <= MaxRowSize) {
        // Values that fit in one row share the current long-value page until one no longer fits.
        if (!longValues_ || !longValues_->fits(length))
            longValues_ = std::make_unique<RowPage>(store_, lval);
        const uint16_t row = longValues_->add(data, length);
        header[3] = 0x40;
        // The row number sits in the low byte: page 5, row 2 gives 0x502.
        put32(header, 4, (longValues_->number() << 8) | row);
        return checkSize();
    }
    constexpr size_t chunk = MaxRowSize - 4;
    // Rounds up, so one byte more than `chunk` makes two pieces.
    const size_t pieces = (length + chunk - 1) / chunk;
    std::vector<uint8_t> row(MaxRowSize);
    // The links are computed before the next page exists, so nothing else may add a page to the
    // store during this loop.
    uint32_t pageOfPiece = store_.count(); // pieces go on consecutive fresh pages, one each
    header[3] = 0x00;
    put32(header, 4, pageOfPiece << 8);
    for (size_t k = 0; k < pieces; ++k) {
        const size_t at = k * chunk;
        const size_t n = std::min(chunk, length - at);
        // Each piece is row 0 of its page, so the low byte of the link is 0. A link of 0 ends the
        // chain.
        put32(row.data(), 0, k + 1 < pieces ? (pageOfPiece + 1) << 8 : 0);
        std::memcpy(row.data() + 4, data + at, n);
        // This replaces the shared page. The page of the last piece stays current, and a later
        // short value may use the room left on it.
        longValues_ = std::make_unique<RowPage>(store_, lval);
        longValues_->add(row.data(), 4 + n);
        ++pageOfPiece;
        if (!checkSize())
            return false;
    }
    return true;
}

// Rows 0 and 1 of `mapPage`: the pages holding the table's rows, and an empty free-space map. Few or close
// pages fit the inline bitmap; otherwise the map lists bitmap pages, each covering a fixed range.
void FileBuilder::writeUsageMaps(const PlacedTable &table, uint32_t mapPage)
{
    // The page numbers must be in ascending order: the first and last are taken as the lowest and
    // highest.
    const std::vector<uint32_t> &pages = table.dataPages;
    std::vector<uint8_t> usage;
    const uint32_t first = pages.empty() ? 0 : pages.front();
    if (pages.empty() || pages.back() - first < Type0MapPages) {
        usage = usageMapType0(first, pages);
    } else {
        // Ranges are counted from page 0, not from the table's first page. A range without pages
        // of this table keeps 0 as its bitmap page.
        const uint32_t ranges = pages.back() / Type1MapPages + 1;
        usage.assign(1 + 4 * size_t(ranges), 0);
        usage[0] = 0x01;
        // UINT32_MAX matches no range, so the first page opens a bitmap.
        uint32_t bitmapPage = 0, bitmapRange = UINT32_MAX;
        for (uint32_t page : pages) {
            const uint32_t range = page / Type1MapPages;
            if (range != bitmapRange) {
                bitmapRange = range;
                bitmapPage = store_.add();
                uint8_t *b = store_.page(bitmapPage);
                b[0] = pageTypeUsageMap;
                b[1] = 0x01;
                put32(usage.data(), 1 + 4 * size_t(range), bitmapPage);
            }
            const uint32_t bit = page % Type1MapPages;
            // The bitmap starts after 4 header bytes: bit 10 is bit 2 of byte 5.
            store_.page(bitmapPage)[4 + bit / 8] |= uint8_t(1u << (bit % 8));
        }
    }
    static const uint8_t noOwner[4] = {};
    // The map page was reserved before the table's pages; fill it in place.
    uint8_t *p = store_.page(mapPage);
    p[0] = pageTypeData;
    p[1] = 0x01;
    std::memcpy(p + 4, noOwner, 4);
    const std::vector<uint8_t> freeMap = usageMapType0(first, {});
    // Rows are stacked downwards from the end of the page, while their 2-byte offsets grow upwards
    // from the header.
    size_t top = PageSize;
    top -= usage.size();
    std::memcpy(p + top, usage.data(), usage.size());
    put16(p, DataPageHeader, uint32_t(top));
    top -= freeMap.size();
    std::memcpy(p + top, freeMap.data(), freeMap.size());
    put16(p, DataPageHeader + 2, uint32_t(top));
    put16(p, 12, 2);
    // Free space is what lies between the two row offsets, 4 bytes in total, and the lower row.
    put16(p, 2, uint32_t(top - DataPageHeader - 4));
}

// MSysObjects: Id, ParentId, Name, Type, Flags, LvProp; one row for itself (a system table) and one per
// table.
void FileBuilder::writeCatalog(const std::vector<PlacedTable> &tables)
{
    const std::vector<ColumnDescriptor> columns = {
        {u"Id", ColumnType::Int32, 0x13, 0, 0, 4},     {u"ParentId", ColumnType::Int32, 0x13, 0, 4, 4},
        {u"Name", ColumnType::Text, 0x12, 0, 0, 510},  {u"Type", ColumnType::Int16, 0x13, 0, 8, 2},
        {u"Flags", ColumnType::Int32, 0x13, 0, 10, 4}, {u"LvProp", ColumnType::Ole, 0x12, 1, 0, 0},
    };
    struct Entry
    {
        uint32_t id;
        uint32_t flags;
        std::u16string name;
        const std::vector<uint8_t> *properties;
    };
    static const std::vector<uint8_t> none;
    // An entry's id is the page of its definition, so the catalog lists itself as 2.
    std::vector<Entry> entries = {{2, 0x80000002u, u"MSysObjects", &none}};
    for (const PlacedTable &t : tables)
        entries.push_back({t.definitionPage, 0, t.name16, &t.properties});

    const std::vector<uint8_t> def = tableDefinition(0x53, uint32_t(entries.size()), columns);
    std::vector<uint8_t> defCopy = def;
    // Points the definition at its two usage maps, rows 0 and 1 of page 1, again with the row in
    // the low byte.
    put32(defCopy.data(), 55, 1u << 8);
    put32(defCopy.data(), 59, (1u << 8) | 1);
    placeDefinition(store_, defCopy, 2, 1); // fits one page: six short names

    static const uint8_t owner[4] = {2, 0, 0, 0};
    std::unique_ptr<RowPage> page;
    PlacedTable catalog;
    std::vector<uint8_t> row, name;
    for (const Entry &e : entries) {
        name.clear();
        appendJetText(e.name, name);
        // Two bytes for the column count, then 14 for the fixed columns (4 + 4 + 2 + 4). The
        // positions below are the descriptor offsets plus 2.
        row.assign(2 + 14, 0);
        put16(row.data(), 0, 6);
        put32(row.data(), 2, e.id);
        put32(row.data(), 6, 0);
        put16(row.data(), 10, 1); // a local table
        put32(row.data(), 12, e.flags);
        const size_t nameAt = row.size();
        row.insert(row.end(), name.begin(), name.end());
        const size_t propertiesAt = row.size();
        const std::vector<uint8_t> &properties = *e.properties;
        if (!properties.empty()) {
            // In the row while it leaves room for the rest of it, else on a long-value page.
            uint8_t header[longValueHeader] = {};
            // The 64 bytes held back cover the 12-byte header and the 9 bytes that close the row.
            if (properties.size() <= MaxRowSize - 64 - row.size()) {
                put24(header, 0, uint32_t(properties.size()));
                // 0x80 marks data that follows in the row itself, where writeLongValue uses 0x40
                // for a single row and 0x00 for a chain.
                header[3] = 0x80;
                row.insert(row.end(), header, header + longValueHeader);
                row.insert(row.end(), properties.begin(), properties.end());
            } else {
                // The result can go unread: it is false just when the file is too large, and build
                // checks the size again after the catalog.
                writeLongValue(properties.data(), properties.size(), header);
                row.insert(row.end(), header, header + longValueHeader);
            }
        }
        const size_t end = row.size();
        // The offsets are stored last column first. With no properties, the LvProp offset equals
        // the end.
        append16(row, uint32_t(end));          // end of variable data
        append16(row, uint32_t(propertiesAt)); // LvProp (NULL when empty)
        append16(row, uint32_t(nameAt));       // Name
        append16(row, 2);                      // variable columns
        // One bit per column, set when it has a value: 0x3F is all six, 0x1F leaves out the sixth,
        // LvProp.
        row.push_back(properties.empty() ? 0x1F : 0x3F);
        if (!page || !page->fits(row.size())) {
            page = std::make_unique<RowPage>(store_, owner);
            catalog.dataPages.push_back(page->number());
        }
        page->add(row.data(), row.size());
    }
    writeUsageMaps(catalog, 1);
}

// The fields from 0x18 on are written in plain form and masked together by the last statement, so
// anything placed in those 128 bytes must come before it. The page key must be final by then.
void FileBuilder::writeHeader(const std::u16string &password)
{
    uint8_t *p = store_.page(0);
    p[1] = 0x01;
    // Both names have 15 characters, so 16 bytes include the terminating zero.
    std::memcpy(p + 4, ace_ ? "Standard ACE DB" : "Standard Jet DB", 16);
    p[0x14] = ace_ ? 0x03 : 0x01; // ACE 14 (Access 2010, the first with calculated columns), or Jet4
    put16(p, 0x3C, 1252);
    put32(p, 0x3E, pageKey_);
    // Access stores the creation date and masks the password with its whole days.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const double days =
        double(std::chrono::duration_cast<std::chrono::seconds>(now).count()) / 86400.0 + 25569.0;
    uint64_t dateBits;
    std::memcpy(&dateBits, &days, 8);
    for (int k = 0; k < 8; ++k)
        p[0x72 + k] = uint8_t(dateBits >> (8 * k));
    uint8_t mask[4];
    // The fraction of the day is dropped: 45351.5 gives the mask bytes 27 B1 00 00, repeated over
    // the 40 password bytes.
    put32(mask, 0, uint32_t(int32_t(days)));
    for (size_t k = 0; k < 40; ++k) {
        uint8_t b = 0;
        // Even positions take the low byte of a unit, odd ones the high byte. Past the password's
        // end the plain byte is 0, so the mask itself is stored.
        if (k / 2 < password.size())
            b = uint8_t(password[k / 2] >> (8 * (k % 2)));
        p[0x42 + k] = b ^ mask[k % 4];
    }
    put16(p, 0x6E, SortGeneral);
    rc4Apply(jetHeaderMaskKey, sizeof jetHeaderMaskKey, p + 0x18, 128);
}

bool FileBuilder::build(const std::vector<WriteTable> &tables, const WriteOptions &options)
{
    std::u16string password;
    if (!utf8::toUtf16Strict(options.password, password))
        return fail("the password is not valid UTF-8");
    if (password.size() > MaxPasswordChars)
        return fail("the password is longer than " + std::to_string(MaxPasswordChars) + " characters");
    // Unused password units are stored as zeros, so a NUL inside could not be told from the end.
    if (password.find(u'\0') != std::u16string::npos)
        return fail("the password contains a NUL character");

    // A single calculated column in one table switches the whole file to ACE.
    ace_ =
        std::any_of(tables.begin(), tables.end(), [](const WriteTable &t) { return !t.calculated.empty(); });
    if (ace_ && options.encodePages)
        return fail("RC4-encoded pages are a Jet4 feature; a file with calculated columns is ACE");

    // This loop settles the names of the whole set before the first page is added.
    std::vector<PlacedTable> placed(tables.size());
    for (size_t t = 0; t < tables.size(); ++t) {
        if (!checkName("a table name", tables[t].name, placed[t].name16))
            return false;
        if (placed[t].name16.size() >= 4 &&
            text::equalsIgnoringAsciiCase(placed[t].name16.substr(0, 4), u"msys"))
            return fail("table name " + quotedName(tables[t].name) + " is reserved for system tables");
        // Compares with the tables before it, ignoring ASCII case: "Parts" and "PARTS" clash.
        for (size_t u = 0; u < t; ++u) {
            if (text::equalsIgnoringAsciiCase(placed[t].name16, placed[u].name16))
                return fail("table " + quotedName(tables[t].name) + " is given twice");
        }
        placed[t].name = tables[t].name;
    }

    store_.add(); // 0: header
    store_.add(); // 1: catalog usage maps
    store_.add(); // 2: catalog definition
    for (size_t t = 0; t < tables.size(); ++t) {
        if (!writeTable(tables[t], placed[t]))
            return false;
        // Comes after writeTable because the maps need the finished list of data pages.
        writeUsageMaps(placed[t], placed[t].mapPage);
        if (!checkSize())
            return false;
    }
    writeCatalog(placed);
    if (!checkSize())
        return false;

    if (options.encodePages) {
        std::random_device random;
        // A key of 0 means pages are not encoded, so a random 0 is drawn again.
        do {
            pageKey_ = random();
        } while (pageKey_ == 0);
    }
    writeHeader(password);
    return true;
}

} // namespace adb::writer
