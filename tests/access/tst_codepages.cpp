// Access 97 (Jet3) files keep text in the code page their header names. The shared Jet3 file, with that
// code page set and a few texts replaced in place, reads back in UTF-8: table and column names, values, a
// value whose last character is cut by its end, and the stored password.
#include "../support/Jet3CodePageFixture.h"
#include "access/reader/AccessFile.h"

#include <QTest>

using adb::ErrorKind;

Q_DECLARE_METATYPE(ErrorKind)

namespace {

const std::string jet3Path = QUORVEL_SHARED_TESTDATA "/mdbreader__V1997_test.mdb";

QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString value(const adb::TableData &table, const char *column, size_t row)
{
    return utf8(table.column(size_t(table.columnIndex(column))).value(row));
}

} // namespace

class TestCodePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        jet3_ = jet3fixture::readFile(jet3Path);
        if (jet3_.empty())
            QSKIP("the shared Jet3 file is not there");
        QCOMPARE(jet3fixture::codePage(jet3_), uint16_t(1252));
    }

    void textReadsInItsCodePage_data()
    {
        QTest::addColumn<int>("sample");
        for (size_t i = 0; i < std::size(jet3fixture::samples); ++i) {
            const jet3fixture::Sample &s = jet3fixture::samples[i];
            QTest::newRow(qPrintable(QStringLiteral("%1 (%2)").arg(s.language).arg(s.codePage))) << int(i);
        }
    }

    void textReadsInItsCodePage()
    {
        QFETCH(int, sample);
        const jet3fixture::Sample &s = jet3fixture::samples[sample];
        std::vector<uint8_t> file = jet3fixture::derive(jet3_, s);
        QVERIFY(!file.empty());
        QCOMPARE(jet3fixture::codePage(file), s.codePage);

        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(file), "", &error);
        QVERIFY2(db, error.message.c_str());
        const std::vector<std::string> expectedTables = {std::string(s.table.utf8), "Table2", "Table3",
                                                         "Table4"};
        QCOMPARE(db->tableNames(), expectedTables);

        auto table = db->readTable(s.table.utf8, &error);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(utf8(table->name), utf8(s.table.utf8));
        QCOMPARE(table->rowCount(), size_t(2));
        QCOMPARE(value(*table, "A", 0), QStringLiteral("a"));
        QCOMPARE(value(*table, "B", 0), QStringLiteral("b"));
        // The cut character's first byte is followed in the row by the next value's: read together they
        // would make a character, so only a decoder that stops at the value's end gives U+FFFD here.
        QCOMPARE(value(*table, "A", 1), utf8(s.cut.utf8));
        QCOMPARE(value(*table, "B", 1), utf8(s.mixed.utf8));
        QCOMPARE(value(*table, "E", 1), QStringLiteral("333333333"));

        auto table2 = db->readTable("table2", &error);
        QVERIFY2(table2, error.message.c_str());
        QCOMPARE(table2->columns.size(), size_t(89));
        QCOMPARE(utf8(table2->columns[8].name), QStringLiteral("column9"));
        QCOMPARE(utf8(table2->columns[9].name), utf8(s.column.utf8));
        QCOMPARE(utf8(table2->columns[10].name), QStringLiteral("column11"));
    }

    // Code pages other than the ten single-byte and four double-byte ones read as Windows-1252, as before.
    void unknownCodePageReadsAsWindows1252_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::newRow("Windows-1252 itself") << 1252;
        QTest::newRow("no code page") << 0;
        QTest::newRow("Johab, which iconv knows") << 1361;
        QTest::newRow("a number no code page has") << 4242;
    }

    void unknownCodePageReadsAsWindows1252()
    {
        QFETCH(int, codePage);
        std::vector<uint8_t> file = jet3_;
        jet3fixture::setCodePage(file, uint16_t(codePage));
        QVERIFY(jet3fixture::replaceText(file, jet3fixture::tableDataPage, "abcdefg", "caf\xE9 \x80!") !=
                std::string::npos);
        QVERIFY(jet3fixture::replaceText(file, jet3fixture::tableDataPage, "hijklmnop",
                                         "\xC8\xFD\xBC\xAB\xB9\xDC"
                                         "NPN") != std::string::npos);
        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(file), "", &error);
        QVERIFY2(db, error.message.c_str());
        auto table = db->readTable("Table1", &error);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(value(*table, "A", 1), QStringLiteral("café €!"));
        QCOMPARE(value(*table, "B", 1), QStringLiteral("Èý¼«¹ÜNPN"));
    }

    // The Jet3 password field holds the password in the file's code page.
    void passwordInTheCodePage_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("given");
        QTest::addColumn<ErrorKind>("expected");
        const QByteArray gbk("\xD4\xAA\xBC\xFEpw"); // 元件pw
        QTest::newRow("GBK password opens") << 936 << gbk << QStringLiteral("元件pw") << ErrorKind::None;
        QTest::newRow("GBK password, one character off")
            << 936 << gbk << QStringLiteral("元什pw") << ErrorKind::WrongPassword;
        QTest::newRow("GBK password cut by the field's end")
            << 936 << QByteArray("abcdefghijklmnopqrs\xD4") << QStringLiteral("abcdefghijklmnopqrs\uFFFD")
            << ErrorKind::None;
        QTest::newRow("Shift JIS password")
            << 932 << QByteArray("\x95\x5C\x8A\xED") << QStringLiteral("表器") << ErrorKind::None;
        QTest::newRow("the same bytes in Windows-1252 are other characters")
            << 1252 << QByteArray("\x95\x5C\x8A\xED") << QStringLiteral("表器") << ErrorKind::WrongPassword;
    }

    void passwordInTheCodePage()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, stored);
        QFETCH(QString, given);
        QFETCH(ErrorKind, expected);
        std::vector<uint8_t> file = jet3_;
        jet3fixture::setCodePage(file, uint16_t(codePage));
        // The field is empty under the header's mask: XOR-ing the bytes in stores exactly them.
        for (qsizetype i = 0; i < stored.size(); ++i)
            file[size_t(0x42 + i)] ^= uint8_t(stored[i]);
        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(file), given.toStdString(), &error);
        QVERIFY2(error.kind == expected, error.message.c_str());
        QCOMPARE(bool(db), expected == ErrorKind::None);
    }

private:
    std::vector<uint8_t> jet3_;
};

QTEST_GUILESS_MAIN(TestCodePages)
#include "tst_codepages.moc"
