// The tools' one CSV reader, as quorvel-db pack and the sample generator both read it: which characters end
// a record, and what stays inside a field.
#include "csv/Csv.h"

#include <QTest>

using Fields = std::vector<std::optional<std::string>>;
// Lets a whole record, NULL fields included, be a column of the test data.
Q_DECLARE_METATYPE(Fields)

class TestCsv : public QObject
{
    Q_OBJECT
private slots:
    void recordsAndFields_data();
    void recordsAndFields();
};

// `rows` counts the records after the header, and `lastRow` is the last of them. A new case needs
// a header starting with A and at least one record.
void TestCsv::recordsAndFields_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<Fields>("lastRow");

    QTest::newRow("LF ends a record") << QByteArray("A,B\nx,y\n1,2\n") << 2 << Fields{"1", "2"};
    QTest::newRow("CRLF ends a record") << QByteArray("A,B\r\nx,y\r\n1,2\r\n") << 2 << Fields{"1", "2"};
    QTest::newRow("last record without a line end") << QByteArray("A,B\nx,y") << 1 << Fields{"x", "y"};
    // CR belongs to a line end only when LF follows it; here it is data.
    QTest::newRow("lone CR stays inside an unquoted field")
        << QByteArray("A,B\na\rb,c\n") << 1 << Fields{"a\rb", "c"};
    QTest::newRow("lone CR at the end of an unquoted field")
        << QByteArray("A,B\nx,y\r") << 1 << Fields{"x", "y\r"};
    // Quoted text is not normalised: CR LF stays two characters and does not become LF.
    QTest::newRow("line breaks inside quotes are kept as written")
        << QByteArray("A,B\n\"1\r2\",\"3\r\n4\"\n") << 1 << Fields{"1\r2", "3\r\n4"};
    QTest::newRow("empty unquoted field is NULL, quoted one the empty text")
        << QByteArray("A,B\n,\"\"\n") << 1 << Fields{std::nullopt, ""};
    // The literal is split because A is a hex digit and would otherwise join the escape \xBF.
    QTest::newRow("byte-order mark dropped before the header") << QByteArray("\xEF\xBB\xBF"
                                                                             "A\n\"a \"\"b\"\"\"\n")
                                                               << 1 << Fields{"a \"b\""};
    // Covers a doubled quote at the end, at the start and in the middle of a field.
    QTest::newRow("doubled quotes in several fields of a record")
        << QByteArray("A,B,C\n\"a\"\"\",\"\"\"b\",\"c\"\"c\"\n") << 1 << Fields{"a\"", "\"b", "c\"c"};
}

void TestCsv::recordsAndFields()
{
    QFETCH(QByteArray, text);
    QFETCH(int, rows);
    QFETCH(Fields, lastRow);
    std::string error;
    const auto table = csv::parseCsv(std::string_view(text.constData(), size_t(text.size())), &error);
    QVERIFY2(table, error.c_str());
    // A byte-order mark left in the text would show here, as part of the first column name.
    QCOMPARE(table->header.front(), std::string("A"));
    // Must come before the next check, since back() on an empty list is undefined; a wrong count
    // returns here.
    QCOMPARE(int(table->rows.size()), rows);
    QVERIFY(table->rows.back() == lastRow);
}

QTEST_APPLESS_MAIN(TestCsv)
#include "tst_csv.moc"
