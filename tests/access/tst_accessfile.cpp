// Opening files: passwords, Office encryption, and broken files each giving their own error.
#include "access/core/Limits.h"
#include "access/reader/AccessFile.h"
#include "access/writer/AccessWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>

using adb::ErrorKind;

Q_DECLARE_METATYPE(ErrorKind)

namespace {

QString testdata(const QString &name)
{
    return QStringLiteral(QUORVEL_SHARED_TESTDATA "/") + name;
}

std::vector<uint8_t> readBytes(const QString &name)
{
    QFile file(testdata(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(name));
    QByteArray bytes = file.readAll();
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

uint16_t get16(const std::vector<uint8_t> &b, size_t at)
{
    return uint16_t(b[at] | (b[at + 1] << 8));
}
uint32_t get32(const std::vector<uint8_t> &b, size_t at)
{
    return get16(b, at) | uint32_t(get16(b, at + 2)) << 16;
}
void put16(std::vector<uint8_t> &b, size_t at, uint16_t v)
{
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
}
void put32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    put16(b, at, uint16_t(v));
    put16(b, at + 2, uint16_t(v >> 16));
}

constexpr size_t page = 4096; // the fixtures below start from Jet4 files

// Byte offset of row `row` of page `pageNumber` in an unencoded Jet4 file.
size_t rowOffset(const std::vector<uint8_t> &b, uint32_t pageNumber, uint32_t row)
{
    return pageNumber * page + (get16(b, pageNumber * page + 14 + row * 2) & 0x1FFF);
}

// The first data page of the table whose definition is on `definitionPage`.
uint32_t firstDataPage(const std::vector<uint8_t> &b, uint32_t definitionPage)
{
    for (uint32_t p = 3; p < b.size() / page; ++p) {
        if (b[p * page] == 0x01 && get32(b, p * page + 4) == definitionPage)
            return p;
    }
    qFatal("no data page for table definition %u", definitionPage);
    return 0;
}

// The definition page of the first table after the catalog in a file from our writer.
uint32_t firstTableDefinition(const std::vector<uint8_t> &b)
{
    for (uint32_t p = 3; p < b.size() / page; ++p) {
        if (b[p * page] == 0x02)
            return p;
    }
    qFatal("no table definition");
    return 0;
}

// Where the first 12-byte memo header with this length (u24) and these flags starts on `dataPage`.
size_t memoHeader(const std::vector<uint8_t> &b, uint32_t dataPage, uint32_t length, uint8_t flags)
{
    const uint8_t wanted[4] = {uint8_t(length), uint8_t(length >> 8), uint8_t(length >> 16), flags};
    for (size_t at = dataPage * page; at + 12 <= (dataPage + 1) * page; ++at) {
        if (std::equal(wanted, wanted + 4, b.begin() + at) && get32(b, at + 8) == 0)
            return at;
    }
    qFatal("no memo header on page %u", dataPage);
    return 0;
}

bool writeAt(QFile &file, qint64 at, const uint8_t *data, size_t size)
{
    return file.seek(at) && file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size);
}

// Row entries with the overflow flag (and not deleted) on the data pages of user tables.
std::vector<size_t> overflowEntries(const std::vector<uint8_t> &b)
{
    std::vector<size_t> found;
    for (uint32_t p = 3; p < b.size() / page; ++p) {
        if (b[p * page] != 0x01 || get32(b, p * page + 4) <= 2)
            continue;
        for (uint32_t r = 0; r < get16(b, p * page + 12); ++r) {
            if ((get16(b, p * page + 14 + 2 * r) & 0xC000) == 0x4000)
                found.push_back(p * page + 14 + 2 * r);
        }
    }
    return found;
}

std::vector<uint8_t> written(const adb::WriteTable &table)
{
    adb::Error error;
    auto bytes = adb::writeBytes({table}, {}, &error);
    if (!bytes)
        qFatal("%s", error.message.c_str());
    return std::move(*bytes);
}

// A writer-made table "parts" whose second row's memo ("mm", inline) is given the header of the first
// row's memo, stored on long-value pages in `firstMemo`'s form; `patch` then changes the file further.
std::vector<uint8_t> sharedMemo(size_t firstMemoChars, uint8_t form,
                                const std::function<void(std::vector<uint8_t> &, uint32_t longValue)> &patch)
{
    // Two memos too large for one row put the larger on a long-value page: one row of its own when it fits a
    // page, a chain of rows otherwise.
    const std::string first(firstMemoChars, 'x');
    std::vector<uint8_t> b =
        written({"parts",
                 {"Code", "A", "B"},
                 {{"C0", first, std::string(2500, 'y')}, {"C1", std::string("mm"), std::string("b")}}});
    const uint32_t data = firstDataPage(b, firstTableDefinition(b));
    const size_t stored = memoHeader(b, data, uint32_t(first.size() + 2), form);
    std::copy(b.begin() + stored, b.begin() + stored + 12, b.begin() + memoHeader(b, data, 4, 0x80));
    if (patch)
        patch(b, get32(b, stored + 4));
    return b;
}

// Two memos stored as chains of long-value rows; the second chain's first link is bent to the first
// chain's second row.
std::vector<uint8_t> chainIntoAnother()
{
    std::vector<uint8_t> b =
        written({"parts", {"Code", "A"}, {{"C0", std::string(9000, 'x')}, {"C1", std::string(6000, 'z')}}});
    const uint32_t data = firstDataPage(b, firstTableDefinition(b));
    const uint32_t first = get32(b, memoHeader(b, data, 9002, 0x00) + 4);
    const uint32_t second = get32(b, memoHeader(b, data, 6002, 0x00) + 4);
    const uint32_t firstLink = get32(b, rowOffset(b, first >> 8, first & 0xFF));
    put32(b, rowOffset(b, second >> 8, second & 0xFF), firstLink);
    return b;
}

// A read beyond one of the limits: refused as TooLarge, in these words.
void verifyTooLarge(bool read, const adb::Error &error, const QString &refusal)
{
    QVERIFY(!read);
    QCOMPARE(error.kind, ErrorKind::TooLarge);
    QCOMPARE(QString::fromStdString(error.message), refusal);
}

using Mutation = std::function<void(std::vector<uint8_t> &)>;

// A writer-made table "parts" (Code, Value) of one row whose Value, column 1, is patched into `type` (its
// descriptor's type byte; the column stays variable-length); `valueLength` set, the value's stored bytes
// are cut to that many.
std::vector<uint8_t> retypedValue(const std::string &value, uint8_t type, int valueLength = -1)
{
    std::vector<uint8_t> b = written({"parts", {"Code", "Value"}, {{"C0", value}}});
    const uint32_t definition = firstTableDefinition(b);
    b[definition * page + 63 + 25] = type; // no indexes: the descriptors start at 63, 25 bytes each
    if (valueLength >= 0) {
        // Row 0 ends at the page end: a one-byte null mask, the u16 variable count, then the offsets
        // going down, the value's end (offset 2) after the value's start (offset 1).
        const size_t end = (firstDataPage(b, definition) + 1) * page;
        put16(b, end - 1 - 4 - 2 * 2, uint16_t(get16(b, end - 1 - 4 - 2 * 1) + valueLength));
    }
    return b;
}

} // namespace

class TestAccessFile : public QObject
{
    Q_OBJECT

private slots:
    void databasePassword_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("password");
        QTest::addColumn<ErrorKind>("expected");
        const QString withPassword = QStringLiteral("mdbreader__password_V2000_with-password.mdb");
        QTest::newRow("the right password opens") << withPassword << "password" << ErrorKind::None;
        QTest::newRow("no password is refused") << withPassword << "" << ErrorKind::WrongPassword;
        QTest::newRow("a wrong password is refused") << withPassword << "letmein" << ErrorKind::WrongPassword;
        QTest::newRow("letter case counts") << withPassword << "Password" << ErrorKind::WrongPassword;
        QTest::newRow("all capitals are refused") << withPassword << "PASSWORD" << ErrorKind::WrongPassword;
        QTest::newRow("a longer password is refused")
            << withPassword << "password1" << ErrorKind::WrongPassword;
        QTest::newRow("a prefix is refused") << withPassword << "passwor" << ErrorKind::WrongPassword;
        QTest::newRow("a file without password ignores one given") << "jackcess__testUnicodeCompV2003.mdb"
                                                                   << "password" << ErrorKind::None;
        QTest::newRow("Office encryption opens with the password")
            << "mdbreader__encryption_office-agile-4.2.accdb"
            << "password" << ErrorKind::None;
        QTest::newRow("Office encryption is refused without a password")
            << "mdbreader__encryption_office-agile-4.2.accdb"
            << "" << ErrorKind::WrongPassword;
        QTest::newRow("Office encryption is refused with a wrong password")
            << "mdbreader__encryption_office-agile-4.2.accdb"
            << "Password" << ErrorKind::WrongPassword;
    }

    void databasePassword()
    {
        QFETCH(QString, file);
        QFETCH(QString, password);
        QFETCH(ErrorKind, expected);
        adb::Error error;
        auto db = adb::Database::open(testdata(file).toStdString(), password.toStdString(), &error);
        QCOMPARE(error.kind, expected);
        QCOMPARE(bool(db), expected == ErrorKind::None);
        if (db) {
            auto table = db->readTable("Table1", &error);
            if (file.contains(QStringLiteral("password")))
                QVERIFY2(table && table->rowCount() == 3, error.message.c_str());
            return;
        }
        QVERIFY(!error.message.empty());
        QVERIFY(error.message.find('\n') == std::string::npos);
        // The message says nothing about the password given: another wrong one gives the same words.
        if (!password.isEmpty()) {
            adb::Error other;
            adb::Database::open(testdata(file).toStdString(), "zq-unrelated", &other);
            QCOMPARE(error.message, other.message);
        }
    }

    // Passwords set into real files: the stored field is masked, so XOR-ing the password's bytes into the
    // all-empty field stores exactly that password (Jet3: code page bytes; Jet4: UCS-2).
    void storedPassword_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("password");
        QTest::addColumn<ErrorKind>("expected");
        const QString jet3 = QStringLiteral("mdbreader__V1997_test.mdb");
        const QByteArray jet3Password = QByteArray("Zebr\xe9-7"); // Windows-1252 é
        QTest::newRow("Jet3: the right password")
            << jet3 << jet3Password << QStringLiteral("Zebré-7") << ErrorKind::None;
        QTest::newRow("Jet3: letter case counts")
            << jet3 << jet3Password << QStringLiteral("zebré-7") << ErrorKind::WrongPassword;
        QTest::newRow("Jet3: none given") << jet3 << jet3Password << QString() << ErrorKind::WrongPassword;
        QTest::newRow("Jet3: twenty characters") << jet3 << QByteArray("abcdefghijklmnopqrst")
                                                 << QStringLiteral("abcdefghijklmnopqrst") << ErrorKind::None;
        const QString jet4 = QStringLiteral("jackcess__testUnicodeCompV2003.mdb");
        const QString mixed = QStringLiteral("жλé-Pw;1,\"x\\7");
        QByteArray jet4Password;
        for (QChar c : mixed)
            jet4Password.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QTest::newRow("Jet4: mixed scripts") << jet4 << jet4Password << mixed << ErrorKind::None;
        QTest::newRow("Jet4: one letter off")
            << jet4 << jet4Password << QStringLiteral("жλе-Pw;1,\"x\\7") << ErrorKind::WrongPassword;
        QTest::newRow("Jet4: none given") << jet4 << jet4Password << QString() << ErrorKind::WrongPassword;
    }

    void storedPassword()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, stored);
        QFETCH(QString, password);
        QFETCH(ErrorKind, expected);
        std::vector<uint8_t> bytes = readBytes(file);
        for (qsizetype i = 0; i < stored.size(); ++i)
            bytes[size_t(0x42 + i)] ^= uint8_t(stored[i]);
        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(bytes), password.toStdString(), &error);
        QVERIFY2(error.kind == expected, error.message.c_str());
        QCOMPARE(bool(db), expected == ErrorKind::None);
        if (db)
            QVERIFY(!db->tableNames().empty());
    }

    void openFromPathOrBytesAgree()
    {
        adb::Error error;
        auto fromPath = adb::Database::open(testdata("mdbreader__V1997_test.mdb").toStdString(), "", &error);
        QVERIFY2(fromPath, error.message.c_str());
        auto fromBytes = adb::Database::fromBytes(readBytes("mdbreader__V1997_test.mdb"), "", &error);
        QVERIFY2(fromBytes, error.message.c_str());
        QCOMPARE(fromPath->format(), adb::Format::Jet3);
        QCOMPARE(fromPath->tableNames(), fromBytes->tableNames());
        auto a = fromPath->readTable("TABLE1", &error);
        auto b = fromBytes->readTable("table1", &error);
        QVERIFY(a && b);
        QCOMPARE(a->name, std::string("Table1"));
        QCOMPARE(a->column(0).bytes(), b->column(0).bytes());
        QCOMPARE(a->columnIndex("h"), 7);
        QCOMPARE(a->columnIndex("nope"), -1);
    }

    // A file much larger than the page cache, RC4-encoded, with memos spread over long-value chains:
    // read from the file page by page and from memory, it gives back exactly what was written.
    // A database keeps its file open; a program started meanwhile (a browser on a maker's page) must not
    // get it, or it would keep a replaced file's old copy on disk.
    void openFileIsNotInherited()
    {
#ifdef Q_OS_LINUX
        const QString path = QFileInfo(testdata("mdbreader__V1997_test.mdb")).canonicalFilePath();
        adb::Error error;
        auto db = adb::Database::open(path.toStdString(), "", &error);
        QVERIFY2(db, error.message.c_str());
        QProcess child;
        child.start(
            QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"), QStringLiteral("for f in /proc/$$/fd/*; do readlink \"$f\"; done")});
        QVERIFY(child.waitForFinished());
        const QStringList open = QString::fromLocal8Bit(child.readAllStandardOutput()).split(u'\n');
        QVERIFY2(open.size() > 2, "the child's open files were not listed");
        QVERIFY2(!open.contains(path), qPrintable(open.join(u' ')));
#else
        QSKIP("checked where /proc lists a process's open files");
#endif
    }

    void largeEncodedFileReadsBackFromPathAndBytes()
    {
        adb::WriteTable written{"parts", {"Code", "Note", "Memo"}, {}};
        for (int r = 0; r < 30000; ++r) {
            std::optional<std::string> memo;
            if (r % 97 == 0) {
                const char *unit = r % 2 ? "д" : "x"; // two bytes or one in UTF-8; UCS-2 or compressed
                memo = std::string();
                for (int k = 0; k < 2000 + r % 5000; ++k)
                    *memo += unit;
                *memo += std::to_string(r);
            } else if (r % 13 == 0)
                memo = std::string();
            written.rows.push_back(
                {"C" + std::to_string(r),
                 r % 7 ? std::optional<std::string>("Ω" + std::to_string(r * 31)) : std::nullopt, memo});
        }
        adb::WriteOptions options;
        options.encodePages = true;
        adb::Error error;
        auto bytes = adb::writeBytes({written}, options, &error);
        QVERIFY2(bytes, error.message.c_str());
        QVERIFY(bytes->size() > 300 * 4096);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.mdb"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char *>(bytes->data()), qint64(bytes->size()));
        file.close();

        auto fromPath = adb::Database::open(path.toStdString(), "", &error);
        QVERIFY2(fromPath, error.message.c_str());
        auto fromBytes = adb::Database::fromBytes(std::move(*bytes), "", &error);
        QVERIFY2(fromBytes, error.message.c_str());
        for (adb::Database *db : {fromPath.get(), fromBytes.get()}) {
            auto table = db->readTable("parts", &error);
            QVERIFY2(table, error.message.c_str());
            QCOMPARE(table->rowCount(), written.rows.size());
            for (size_t c = 0; c < 3; ++c) {
                for (size_t r = 0; r < written.rows.size(); ++r) {
                    const std::optional<std::string> &expected = written.rows[r][c];
                    QCOMPARE(table->column(c).isNull(r), !expected.has_value());
                    if (expected && table->column(c).value(r) != *expected)
                        QFAIL(qPrintable(QStringLiteral("row %1 column %2 differs").arg(r).arg(c)));
                }
            }
        }
    }

    void missingThings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("table");
        QTest::addColumn<ErrorKind>("expected");
        QTest::newRow("a missing file")
            << QStringLiteral("/nonexistent/dir/data.mdb") << QString() << ErrorKind::FileNotFound;
        QTest::newRow("a folder") << QStringLiteral(QUORVEL_SHARED_TESTDATA) << QString() << ErrorKind::Io;
        QTest::newRow("a missing table")
            << testdata("mdbreader__V2003_test.mdb") << "Table9" << ErrorKind::TableNotFound;
    }

    void missingThings()
    {
        QFETCH(QString, path);
        QFETCH(QString, table);
        QFETCH(ErrorKind, expected);
        adb::Error error;
        auto db = adb::Database::open(path.toStdString(), "", &error);
        if (!table.isEmpty()) {
            QVERIFY2(db, error.message.c_str());
            QVERIFY(!db->readTable(table.toStdString(), &error));
        }
        QCOMPARE(error.kind, expected);
        QVERIFY(!error.message.empty());
    }

    // Each broken file gives its error kind; a damaged one also names the page where it broke.
    void brokenFiles_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<QString>("table"); // empty: the error comes from opening
        QTest::addColumn<ErrorKind>("expected");

        const QString jet4 = QStringLiteral("jackcess__testUnicodeCompV2003.mdb");
        QTest::newRow("an empty file")
            << jet4 << Mutation([](auto &b) { b.clear(); }) << QString() << ErrorKind::NotAccessFile;
        QTest::newRow("a text file") << jet4 << Mutation([](auto &b) {
            std::string text(5000, 'x');
            b.assign(text.begin(), text.end());
        }) << QString() << ErrorKind::NotAccessFile;
        QTest::newRow("wrong magic") << jet4 << Mutation([](auto &b) { b[6] = 'X'; }) << QString()
                                     << ErrorKind::NotAccessFile;
        QTest::newRow("header cut short")
            << jet4 << Mutation([](auto &b) { b.resize(1000); }) << QString() << ErrorKind::Damaged;
        QTest::newRow("page count not whole")
            << jet4 << Mutation([](auto &b) { b.resize(b.size() + 100); }) << QString() << ErrorKind::Damaged;
        QTest::newRow("file ends before the catalog")
            << jet4 << Mutation([](auto &b) { b.resize(2 * page); }) << QString() << ErrorKind::Damaged;
        QTest::newRow("catalog page is not a table definition")
            << jet4 << Mutation([](auto &b) { std::fill(b.begin() + 2 * page, b.begin() + 3 * page, 0); })
            << QString() << ErrorKind::Damaged;
        QTest::newRow("catalog definition continues onto itself")
            << jet4 << Mutation([](auto &b) { put32(b, 2 * page + 4, 2); }) << QString()
            << ErrorKind::Damaged;
        QTest::newRow("catalog definition continues beyond the file")
            << jet4 << Mutation([](auto &b) { put32(b, 2 * page + 4, 100000); }) << QString()
            << ErrorKind::Damaged;
        QTest::newRow("catalog declares absurd column count")
            << jet4 << Mutation([](auto &b) { put16(b, 2 * page + 45, 60000); }) << QString()
            << ErrorKind::Damaged;
        QTest::newRow("catalog usage map points beyond the file")
            << jet4 << Mutation([](auto &b) { put32(b, 2 * page + 55, 100000u << 8); }) << QString()
            << ErrorKind::Damaged;
        QTest::newRow("catalog usage map of unknown kind") << jet4 << Mutation([](auto &b) {
            uint32_t pointer = get32(b, 2 * page + 55);
            b[rowOffset(b, pointer >> 8, pointer & 0xFF)] = 7;
        }) << QString() << ErrorKind::Damaged;
        QTest::newRow("catalog row outside its page")
            << jet4 << Mutation([](auto &b) { put16(b, firstDataPage(b, 2) * page + 14, 0x1FFF); })
            << QString() << ErrorKind::Damaged;
        QTest::newRow("catalog row table larger than the page")
            << jet4 << Mutation([](auto &b) { put16(b, firstDataPage(b, 2) * page + 12, 5000); }) << QString()
            << ErrorKind::Damaged;
        QTest::newRow("catalog points at a table definition beyond the file")
            << jet4 << Mutation([](auto &b) { b.resize(20 * page); }) << QStringLiteral("Table")
            << ErrorKind::Damaged;
        QTest::newRow("variable column offsets past the row") << jet4 << Mutation([](auto &b) {
            // The last two bytes before a Jet4 row's null mask count its variable columns.
            uint32_t data = firstDataPage(b, 2);
            size_t end = data * page + page; // row 0 runs to the page end
            size_t columns = get16(b, rowOffset(b, data, 0));
            put16(b, end - (columns + 7) / 8 - 2, 3000);
        }) << QString() << ErrorKind::Damaged;
        QTest::newRow("overflow pointer to a missing row")
            << QStringLiteral("jackcess__overflowTestV2000.mdb") << Mutation([](auto &b) {
                   for (uint32_t p = 3; p < b.size() / page; ++p) {
                       if (b[p * page] != 0x01 || get32(b, p * page + 4) <= 2)
                           continue;
                       for (uint32_t r = 0; r < get16(b, p * page + 12); ++r) {
                           if ((get16(b, p * page + 14 + 2 * r) & 0xC000) == 0x4000) {
                               b[rowOffset(b, p, r)] = 0xFE; // row 254 of the page it names
                               return;
                           }
                       }
                   }
                   qFatal("no overflow row found");
               })
            << QStringLiteral("Table1") << ErrorKind::Damaged;
        QTest::newRow("an overflow pointer to a row of another table")
            << QStringLiteral("jackcess__overflowTestV2000.mdb") << Mutation([](auto &b) {
                   const size_t entry = overflowEntries(b).at(0);
                   put32(b, (entry / page) * page + (get16(b, entry) & 0x1FFF), firstDataPage(b, 2) << 8);
               })
            << QStringLiteral("Table1") << ErrorKind::Damaged;
        QTest::newRow("wrong page key")
            << QStringLiteral("jackcessencrypt__db-enc.mdb") << Mutation([](auto &b) { b[0x3E] ^= 0x55; })
            << QString() << ErrorKind::Damaged;
    }

    void brokenFiles()
    {
        QFETCH(QString, base);
        QFETCH(Mutation, mutation);
        QFETCH(QString, table);
        QFETCH(ErrorKind, expected);
        std::vector<uint8_t> bytes = readBytes(base);
        mutation(bytes);
        const size_t pages = bytes.size() / page;

        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(bytes), "", &error);
        if (!table.isEmpty()) {
            QVERIFY2(db, error.message.c_str());
            QVERIFY(!db->readTable(table.toStdString(), &error));
        } else {
            QVERIFY(!db);
        }
        QVERIFY2(error.kind == expected, error.message.c_str());
        QVERIFY(!error.message.empty());
        QVERIFY(error.message.find('\n') == std::string::npos);
        if (expected == ErrorKind::Damaged) {
            std::string pageText = "page " + std::to_string(error.page);
            QVERIFY2(error.message.find(pageText) != std::string::npos, error.message.c_str());
            QVERIFY2(error.page <= std::max<size_t>(pages, 100000), error.message.c_str());
        }
    }

    // The limits of Limits.h hold alike on 32-bit and 64-bit builds: what one reads the other reads, and
    // what lies beyond is refused with the same error kind and words. A 2 GB file is sparse here: only its
    // written pages take room on disk.
    void fileSizeLimit_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("refusal"); // empty: the file reads
        const qint64 limit = qint64(adb::maxFileBytes);
        QTest::newRow("a file of exactly 2 GB reads, rows on its last page too") << limit << QString();
        QTest::newRow("a page more is refused")
            << limit + qint64(page)
            << QStringLiteral("The file is larger than 2 GB, the most an Access-format database holds.");
    }

    void fileSizeLimit()
    {
        QFETCH(qint64, size);
        QFETCH(QString, refusal);
        adb::WriteTable parts{"parts", {"Code", "Note"}, {{"1AM", "MMBT3904"}, {"1A", std::nullopt}}};
        adb::Error error;
        auto bytes = adb::writeBytes({parts}, {}, &error);
        QVERIFY2(bytes, error.message.c_str());
        // The table's only data page moves to the file's last page, and its usage map (type 0: first page,
        // then a bitmap whose bit 0 is set) follows it there.
        const uint32_t definition = firstTableDefinition(*bytes);
        const uint32_t data = firstDataPage(*bytes, definition);
        const uint32_t last = uint32_t(size / qint64(page)) - 1;
        const uint32_t map = get32(*bytes, definition * page + 55);
        const size_t mapRow = rowOffset(*bytes, map >> 8, map & 0xFF);
        QCOMPARE(bytes->at(mapRow), uint8_t(0));
        QCOMPARE(get32(*bytes, mapRow + 1), data);
        put32(*bytes, mapRow + 1, last);

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("large.mdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(writeAt(file, 0, bytes->data(), bytes->size()));
        QVERIFY(file.resize(size));
        QVERIFY(writeAt(file, qint64(last) * qint64(page), bytes->data() + data * page, page));
        file.close();

        auto db = adb::Database::open(file.fileName().toStdString(), "", &error);
        if (!refusal.isEmpty())
            return verifyTooLarge(bool(db), error, refusal);
        QVERIFY2(db, error.message.c_str());
        auto table = db->readTable("parts", &error);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(table->rowCount(), size_t(2));
        QCOMPARE(std::string(table->column(0).value(0)), std::string("1AM"));
        QCOMPARE(std::string(table->column(1).value(0)), std::string("MMBT3904"));
        QCOMPARE(std::string(table->column(0).value(1)), std::string("1A"));
        QVERIFY(table->column(1).isNull(1));
    }

    // A memo of the format's largest size (FF FE and a byte per character: 16,777,215 bytes) reads back;
    // one whose header claims a byte more is refused, before any of it is read.
    void longValueLimit_data()
    {
        QTest::addColumn<uint32_t>("claimed");
        QTest::addColumn<QString>("refusal"); // empty: the memo reads; %1 stands for its row's page
        const uint32_t limit = uint32_t(adb::maxLongValueBytes);
        QTest::newRow("the largest memo reads back") << limit << QString();
        QTest::newRow("a memo claiming a byte more is refused")
            << limit + 1
            << QStringLiteral("A memo or OLE value on page %1 holds 16777216 bytes, more than the 16 MB an "
                              "Access-format value holds.");
    }

    void longValueLimit()
    {
        QFETCH(uint32_t, claimed);
        QFETCH(QString, refusal);
        const std::string memo(size_t(adb::maxLongValueBytes) - 2, 'x');
        adb::WriteTable parts{"parts", {"Code", "Memo"}, {{"1AM", memo}}};
        adb::Error error;
        auto bytes = adb::writeBytes({parts}, {}, &error);
        QVERIFY2(bytes, error.message.c_str());
        const uint32_t data = firstDataPage(*bytes, firstTableDefinition(*bytes));
        // A chain of long-value rows (flags 0) of exactly the largest length.
        const size_t header = memoHeader(*bytes, data, uint32_t(adb::maxLongValueBytes), 0x00);
        put32(*bytes, header, claimed); // a byte more spills into the flags, as a 30-bit length reads it

        auto db = adb::Database::fromBytes(std::move(*bytes), "", &error);
        QVERIFY2(db, error.message.c_str());
        auto table = db->readTable("parts", &error);
        if (!refusal.isEmpty())
            return verifyTooLarge(bool(table), error, refusal.arg(data));
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(table->column(1).value(0).size(), memo.size());
        QVERIFY(table->column(1).value(0) == memo);
    }

    // What a table takes once read has one limit on both widths. The cheapest rows that reach it carry
    // one short value each and read as 255 values: the rows of a one-column table handed to a table of 255
    // columns, which reads the 254 it lacks as NULL (as for rows written before columns were added). Each
    // row then holds 1,276 bytes: 255 values of 5 bytes (offset and null flag) and the one byte of "a".
    void loadedTableLimit_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("refusal"); // empty: the table reads
        const int fitting = int(adb::maxLoadedTableBytes / (255 * adb::loadedBytesPerValue + 1));
        QTest::newRow("as many rows as fit in 512 MB read") << fitting << QString();
        QTest::newRow("a row more is refused")
            << fitting + 1
            << QStringLiteral("The table takes more than 512 MB once read, the most this program reads.");
    }

    void loadedTableLimit()
    {
        QFETCH(int, rows);
        QFETCH(QString, refusal);
        adb::WriteTable wide{"wide", {}, {}};
        for (int c = 0; c < 255; ++c)
            wide.columns.push_back("c" + std::to_string(c));
        adb::WriteTable narrow{"narrow", {"c0"}, {}};
        narrow.rows.assign(size_t(rows), {std::string("a")});
        adb::Error error;
        auto bytes = adb::writeBytes({wide, narrow}, {}, &error);
        QVERIFY2(bytes, error.message.c_str());
        std::vector<uint8_t> &b = *bytes;
        // "wide" takes over the rows of "narrow": its usage map, and the owner of every data page.
        const uint32_t wideDefinition = firstTableDefinition(b);
        uint32_t narrowDefinition = 0; // "wide" has no rows, so the first data page of a table is narrow's
        for (uint32_t p = wideDefinition + 1; narrowDefinition == 0; ++p) {
            if (b[p * page] == 0x01 && get32(b, p * page + 4) != wideDefinition)
                narrowDefinition = get32(b, p * page + 4);
        }
        put32(b, wideDefinition * page + 55, get32(b, narrowDefinition * page + 55));
        for (uint32_t p = 3; p < b.size() / page; ++p) {
            if (b[p * page] == 0x01 && get32(b, p * page + 4) == narrowDefinition)
                put32(b, p * page + 4, wideDefinition);
        }

        auto db = adb::Database::fromBytes(std::move(b), "", &error);
        QVERIFY2(db, error.message.c_str());
        auto table = db->readTable("wide", &error);
        if (!refusal.isEmpty())
            return verifyTooLarge(bool(table), error, refusal);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(table->rowCount(), size_t(rows));
        QCOMPARE(table->columns.size(), size_t(255));
        for (size_t r : {size_t(0), size_t(rows - 1)}) {
            QCOMPARE(std::string(table->column(0).value(r)), std::string("a"));
            QVERIFY(table->column(254).isNull(r));
        }
    }

    // Pointers that make one stored row stand for several: each is damage, found before the read decodes
    // the same bytes twice. Without the checks a file of a few hundred KB, every row naming one 16 MB
    // value, made the reader decode gigabytes.
    void rowsReachedTwice_data()
    {
        QTest::addColumn<std::vector<uint8_t>>("bytes");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("complaint");

        using Patch = std::function<void(std::vector<uint8_t> &, uint32_t)>;
        const auto lvalEntry = [](uint32_t pointer) {
            return size_t(pointer >> 8) * page + 14 + 2 * (pointer & 0xFF);
        };
        const QString parts = QStringLiteral("parts");
        QTest::newRow("two memos name one long-value row")
            << sharedMemo(3000, 0x40, Patch()) << parts << QStringLiteral("belongs to more than one value");
        QTest::newRow("two memos name one long-value chain")
            << sharedMemo(6000, 0x00, Patch()) << parts << QStringLiteral("belongs to more than one value");
        QTest::newRow("a chain runs into another value's rows")
            << chainIntoAnother() << parts << QStringLiteral("belongs to more than one value");
        QTest::newRow("a memo names a deleted row")
            << sharedMemo(3000, 0x40,
                          [&](std::vector<uint8_t> &b, uint32_t pointer) {
                              const size_t entry = lvalEntry(pointer);
                              put16(b, entry, get16(b, entry) | 0x8000);
                          })
            << parts << QStringLiteral("names a deleted row");
        QTest::newRow("a memo names a row of a table")
            << sharedMemo(3000, 0x40,
                          [](std::vector<uint8_t> &b, uint32_t) {
                              const uint32_t data = firstDataPage(b, firstTableDefinition(b));
                              put32(b, memoHeader(b, data, 3002, 0x40) + 4, data << 8);
                          })
            << parts << QStringLiteral("not of long values");

        std::vector<uint8_t> overflow = readBytes(QStringLiteral("jackcess__overflowTestV2000.mdb"));
        const std::vector<size_t> entries = overflowEntries(overflow);
        QVERIFY(entries.size() >= 2);
        const auto pointerAt = [&](size_t entry) {
            return (entry / page) * page + (get16(overflow, entry) & 0x1FFF);
        };
        put32(overflow, pointerAt(entries[1]), get32(overflow, pointerAt(entries[0])));
        QTest::newRow("two overflow pointers name one row")
            << overflow << QStringLiteral("Table1") << QStringLiteral("more than one overflow pointer");
    }

    // A value too short for its type is damage like any other, not an empty value.
    void valuesTooShort_data()
    {
        QTest::addColumn<std::vector<uint8_t>>("bytes");
        QTest::addColumn<QString>("complaint");

        const std::string memo(400, 'm'); // longer than a text column holds: written as a memo
        QTest::newRow("a memo of 5 bytes, inside its 12-byte header")
            << retypedValue(memo, 0x0C, 5) << QStringLiteral("shorter than its 12-byte header");
        QTest::newRow("a memo of 11 bytes")
            << retypedValue(memo, 0x0C, 11) << QStringLiteral("shorter than its 12-byte header");
        // Stored text "a" is 61 00 (UCS-2, shorter than compressed); "abc" is FF FE 61 62 63 (compressed).
        QTest::newRow("a long integer of 2 bytes")
            << retypedValue("a", 0x04) << QStringLiteral("2 bytes, too short for its type");
        QTest::newRow("a double of 5 bytes")
            << retypedValue("abc", 0x07) << QStringLiteral("5 bytes, too short for its type");
        QTest::newRow("a date of 2 bytes")
            << retypedValue("a", 0x08) << QStringLiteral("2 bytes, too short for its type");
        QTest::newRow("a GUID of 5 bytes")
            << retypedValue("abc", 0x0F) << QStringLiteral("5 bytes, too short for its type");
        QTest::newRow("a byte of no bytes")
            << retypedValue("", 0x02) << QStringLiteral("0 bytes, too short for its type");
    }

    void valuesTooShort()
    {
        QFETCH(std::vector<uint8_t>, bytes);
        QFETCH(QString, complaint);
        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(bytes), "", &error);
        QVERIFY2(db, error.message.c_str());
        QVERIFY(!db->readTable("parts", &error));
        QCOMPARE(error.kind, ErrorKind::Damaged);
        QVERIFY2(QString::fromStdString(error.message).contains(complaint), error.message.c_str());
        QVERIFY2(QString::fromStdString(error.message).contains(QStringLiteral("\"Value\"")),
                 error.message.c_str());
        QVERIFY2(error.message.find("page " + std::to_string(error.page)) != std::string::npos,
                 error.message.c_str());
    }

    // The same location twice (or more) in one readRowsAt reads that row each time, long values included:
    // repeating a row is the caller's choice, not two values sharing stored rows.
    void repeatedLocationsReadTwice_data()
    {
        QTest::addColumn<QList<int>>("rows"); // indexes into the locations readColumns gives

        QTest::newRow("a memo on a long-value row, twice") << QList<int>{1, 1};
        QTest::newRow("a memo in a chain of rows, twice") << QList<int>{2, 2};
        QTest::newRow("every row, then all again backwards") << QList<int>{0, 1, 2, 3, 3, 2, 1, 0};
        QTest::newRow("one row three times between others") << QList<int>{2, 0, 2, 3, 2};
    }

    void repeatedLocationsReadTwice()
    {
        QFETCH(QList<int>, rows);
        // Row 0 inline, row 1 a memo on one long-value row, row 2 a memo chained over rows, row 3 NULL.
        const std::vector<uint8_t> bytes = written({"parts",
                                                    {"Code", "Note"},
                                                    {{"C0", std::string("short")},
                                                     {"C1", std::string(3000, 'y') + "1"},
                                                     {"C2", std::string(9000, 'z') + "2"},
                                                     {"C3", std::nullopt}}});
        adb::Error error;
        auto db = adb::Database::fromBytes(bytes, "", &error);
        QVERIFY2(db, error.message.c_str());
        const auto whole = db->readTable("parts", &error);
        QVERIFY2(whole, error.message.c_str());
        std::vector<uint32_t> located;
        QVERIFY2(db->readColumns("parts", {"Code"}, &located, &error), error.message.c_str());
        QCOMPARE(located.size(), size_t(4));

        std::vector<uint32_t> locations;
        for (int row : rows)
            locations.push_back(located[size_t(row)]);
        const auto read = db->readRowsAt("parts", locations, &error);
        QVERIFY2(read, error.message.c_str());
        QCOMPARE(read->rowCount(), size_t(rows.size()));
        for (size_t k = 0; k < size_t(rows.size()); ++k) {
            for (size_t c = 0; c < 2; ++c) {
                const adb::ColumnData &got = read->column(c);
                const adb::ColumnData &expected = whole->column(c);
                QCOMPARE(got.isNull(k), expected.isNull(size_t(rows[k])));
                QCOMPARE(got.value(k), expected.value(size_t(rows[k])));
            }
        }
    }

    void rowsReachedTwice()
    {
        QFETCH(std::vector<uint8_t>, bytes);
        QFETCH(QString, table);
        QFETCH(QString, complaint);
        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(bytes), "", &error);
        QVERIFY2(db, error.message.c_str());
        QVERIFY(!db->readTable(table.toStdString(), &error));
        QCOMPARE(error.kind, ErrorKind::Damaged);
        QVERIFY2(QString::fromStdString(error.message).contains(complaint), error.message.c_str());
        QVERIFY2(error.message.find("page " + std::to_string(error.page)) != std::string::npos,
                 error.message.c_str());
    }
};

QTEST_GUILESS_MAIN(TestAccessFile)
#include "tst_accessfile.moc"
