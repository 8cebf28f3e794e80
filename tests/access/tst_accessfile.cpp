// Opening files: passwords, Office encryption, and broken files each giving their own error.
#include "AccessFile.h"
#include "AccessWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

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

using Mutation = std::function<void(std::vector<uint8_t> &)>;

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
};

QTEST_GUILESS_MAIN(TestAccessFile)
#include "tst_accessfile.moc"
