// Calculated columns (Access 2010 and later): values read as their result type from files our writer
// makes and from a file Access made; a damaged value header or property blob is reported as damage.
#include "access/reader/AccessFile.h"
#include "access/reader/CsvExport.h"
#include "access/writer/AccessWriter.h"

#include <QFile>
#include <QTest>

#include <algorithm>
#include <cstring>

// Drives round trips through the writer and reader for calculated columns, plus reads of a fixed
// Access file, as data-driven Qt tests. Small helpers build a two-column table, turn it into file
// bytes in memory, and locate or overwrite bytes in them. The bytes go to the reader, whose column
// types, values and NULL flags are compared with literal expectations. The damage test alters one
// field of a good file between writing and reading, while the refusal tests stop at the writer and
// check the error kind and part of its message. The metatype declaration lets a column type travel
// through the test data tables.
Q_DECLARE_METATYPE(adb::ColumnType)

namespace {

using Values = QList<QVariant>; // a QString per row; an invalid QVariant is NULL

const char *publicFile = QUORVEL_SOURCE_DIR "/tests/data/access/jackcess__calcFieldTestV2010.accdb";

// One text column and one calculated column of `result`, a row per value.
adb::WriteTable calculatedTable(adb::ColumnType result, const Values &values)
{
    // The expression is stored as text and not evaluated by the writer: for row r1 it would give
    // "r1x", yet the tests expect the supplied value, such as "1AM", to come back. The empty
    // braces are the rows, filled in below.
    adb::WriteTable table{"parts", {"Code", "Result"}, {}, {{"Result", result, "[Code] & \"x\""}}};
    for (qsizetype r = 0; r < values.size(); ++r) {
        // Stays empty for an invalid QVariant, which makes the cell NULL. An empty string is a
        // valid QVariant, so it is written as a value of length zero.
        std::optional<std::string> value;
        if (values[r].isValid())
            value = values[r].toString().toStdString();
        // Codes count from 1, so values[0] belongs to "r1"; the CSV expectations and the filtered
        // read rely on these names.
        table.rows.push_back({"r" + std::to_string(r + 1), value});
    }
    return table;
}

std::vector<uint8_t> written(const std::vector<adb::WriteTable> &tables)
{
    adb::Error error;
    // A refusal here aborts the whole run: this helper returns a value, so it can't use QVERIFY,
    // which returns from a void function.
    auto bytes = adb::writeBytes(tables, {}, &error);
    if (!bytes)
        qFatal("the writer failed: %s", error.message.c_str());
    return *bytes;
}

// Where `pattern` starts in `bytes` (it occurs once), or SIZE_MAX.
size_t find(const std::vector<uint8_t> &bytes, const std::vector<uint8_t> &pattern)
{
    // A pattern that is missing or occurs twice gives SIZE_MAX, so a test can't damage the wrong
    // copy unnoticed. The second search starts one byte after the first match and so catches
    // overlapping repeats too. The end test must come first, because at + 1 is not valid at the
    // end.
    auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    if (at == bytes.end() || std::search(at + 1, bytes.end(), pattern.begin(), pattern.end()) != bytes.end())
        return SIZE_MAX;
    return size_t(at - bytes.begin());
}

// Overwrites four bytes, lowest byte first: 0x10000 becomes 00 00 01 00. There is no bounds check,
// so the caller must make sure that at + 3 lies inside the vector.
void put32(std::vector<uint8_t> &bytes, size_t at, uint32_t value)
{
    for (int k = 0; k < 4; ++k)
        bytes[at + size_t(k)] = uint8_t(value >> (8 * k));
}

} // namespace

class TestCalculated : public QObject
{
    Q_OBJECT

private slots:
    // The writer stores each value behind the calculated-value header with the result type in the
    // table's properties; the reader gives it back as that type renders (AccessFile.h), in the CSV
    // export and in a filtered read as well.
    void writtenValuesReadAsTheirResultType_data()
    {
        QTest::addColumn<adb::ColumnType>("result");
        QTest::addColumn<Values>("values");
        QTest::addColumn<Values>("expected");
        QTest::addColumn<QString>("csv");
        // A default-constructed QVariant is invalid, which is how these rows spell NULL.
        const QVariant null;
        // The second and fourth rows tell an empty text from NULL: the CSV has a pair of quotes
        // for the first and nothing after the comma for the second.
        QTest::newRow("text")
            << adb::ColumnType::Text << Values{"1AM", "", QStringLiteral("Мир 中"), null}
            << Values{"1AM", "", QStringLiteral("Мир 中"), null}
            << QStringLiteral("Code,Result\n\"r1\",\"1AM\"\n\"r2\",\"\"\n\"r3\",\"Мир 中\"\n\"r4\",\n");
        QTest::newRow("long number")
            << adb::ColumnType::Int32 << Values{"12", "-37", "2147483647", null}
            << Values{"12", "-37", "2147483647", null}
            << QStringLiteral("Code,Result\n\"r1\",12\n\"r2\",-37\n\"r3\",2147483647\n\"r4\",\n");
        // The expected text is the reader's rendering, not the writer's input: 1e100 comes back as
        // 1e+100.
        QTest::newRow("double number")
            << adb::ColumnType::Double << Values{"2.5", "-0.001", "1e100", null}
            << Values{"2.5", "-0.001", "1e+100", null}
            << QStringLiteral("Code,Result\n\"r1\",2.5\n\"r2\",-0.001\n\"r3\",1e+100\n\"r4\",\n");
        // Input is year first, output is month/day/two-digit year. An input without a time reads
        // back as midnight, and 1900 shows as 00.
        QTest::newRow("date") << adb::ColumnType::DateTime
                              << Values{"1981-12-12", "2024-02-29 13:05:09", "1900-01-01", null}
                              << Values{"12/12/81 00:00:00", "02/29/24 13:05:09", "01/01/00 00:00:00", null}
                              << QStringLiteral(
                                     "Code,Result\n\"r1\",\"12/12/81 00:00:00\"\n\"r2\",\"02/29/24 "
                                     "13:05:09\"\n\"r3\",\"01/01/00 00:00:00\"\n\"r4\",\n");
        QTest::newRow("boolean, NULL apart from false")
            << adb::ColumnType::Bool << Values{"1", "0", "0", null} << Values{"1", "0", "0", null}
            << QStringLiteral("Code,Result\n\"r1\",1\n\"r2\",0\n\"r3\",0\n\"r4\",\n");
    }

    void writtenValuesReadAsTheirResultType()
    {
        QFETCH(adb::ColumnType, result);
        QFETCH(Values, values);
        QFETCH(Values, expected);
        QFETCH(QString, csv);
        adb::Error error;
        auto db = adb::Database::fromBytes(written({calculatedTable(result, values)}), "", &error);
        QVERIFY2(db, error.message.c_str());
        QCOMPARE(db->format(), adb::Format::Ace);
        auto table = db->readTable("parts", &error);
        QVERIFY2(table, error.message.c_str());
        QCOMPARE(table->columns[1].type, result);
        QCOMPARE(table->rowCount(), size_t(expected.size()));
        for (qsizetype r = 0; r < expected.size(); ++r) {
            // NULL is compared on its own because an invalid QVariant also converts to an empty
            // string; the text comparison below can't tell the two apart.
            QCOMPARE(table->column(1).isNull(size_t(r)), !expected[r].isValid());
            QCOMPARE(QString::fromStdString(std::string(table->column(1).value(size_t(r)))),
                     expected[r].toString());
        }
        QCOMPARE(QString::fromStdString(adb::exportCsv(*table)), csv);

        // Taken from the expected texts because the filter sees the rendered value: the date row
        // must match "12/12/81 00:00:00", not "1981-12-12". The first value of each data set must
        // stay unique in its column, since exactly one row, r1, is expected back.
        const std::string wanted = expected[0].toString().toStdString();
        // The column is called "Result" in the file, so this call also needs the name lookup to
        // ignore case.
        auto kept = db->readMatchingRows(
            "parts", "result", [&](std::string_view v, bool isNull) { return !isNull && v == wanted; },
            &error);
        QVERIFY2(kept, error.message.c_str());
        QCOMPARE(kept->rowCount(), size_t(1));
        QCOMPARE(kept->column(0).value(0), std::string_view("r1"));
    }

    // A file Access made (Jackcess test data): the column's own type byte is often not its result type
    // (money under double, booleans under a 16-bit integer, a float under decimal); memo results are long
    // values holding the header; decimals have their own byte order.
    void accessFileReadsAsItsResultTypes_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<adb::ColumnType>("type");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("text") << "LastFirst" << adb::ColumnType::Text
                              << QStringList{"Wayne, Bruce", "Simpson, Bart", "Doe, John", "User, Test"};
        QTest::newRow("long number") << "LastFirstLen" << adb::ColumnType::Int32
                                     << QStringList{"12", "13", "9", "10"};
        QTest::newRow("money stored under double")
            << "MonthlySalary" << adb::ColumnType::Money
            << QStringList{"83333.3333", "-0.0833", "0.0000", "8.3333"};
        QTest::newRow("money") << "SalaryTest" << adb::ColumnType::Money
                               << QStringList{"1000000.0000", "-1.0000", "0.0000", "100.0000"};
        QTest::newRow("boolean stored under a 16-bit integer")
            << "IsRich" << adb::ColumnType::Bool << QStringList{"1", "0", "0", "0"};
        QTest::newRow("boolean always true")
            << "BoolTest" << adb::ColumnType::Bool << QStringList{"1", "1", "1", "1"};
        QTest::newRow("memo on long-value pages")
            << "AllNames" << adb::ColumnType::Memo
            << QStringList{"Wayne, Bruce=Wayne, Bruce", "Simpson, Bart=Simpson, Bart", "Doe, John=Doe, John",
                           "User, Test=User, Test"};
        // The number of decimals varies from row to row here, from none for 0 to sixteen, unlike
        // DecimalTest with its fixed six. The scale therefore has to come from the individual
        // value.
        QTest::newRow("decimal stored under double")
            << "WeeklySalary" << adb::ColumnType::Numeric
            << QStringList{"19230.7692307692", "-0.0192307692307692", "0", "1.92307692307692"};
        QTest::newRow("decimal") << "DecimalTest" << adb::ColumnType::Numeric
                                 << QStringList{"50.325000", "-36.222200", "0.012300", "102030405060.654321"};
        // The first value has 29 digits, far more than a double can carry, so a reader that went
        // through floating point would fail this row.
        QTest::newRow("decimal of 16 bytes")
            << "BigNumTest" << adb::ColumnType::Numeric
            << QStringList{"56505085819.424791296572280180", "-0.0784734499180612994241100748", "0.00000000",
                           "0.0000002787019289824216980830"};
        QTest::newRow("float stored under decimal")
            << "FloatTest" << adb::ColumnType::Float
            << QStringList{"2583.2092", "0.0035889593", "0", "1.27413e-10"};
        // Same numbers as DecimalTest in an ordinary column, so calculated and plain decimals must
        // render alike.
        QTest::newRow("plain decimal beside them")
            << "Popularity" << adb::ColumnType::Numeric
            << QStringList{"50.325000", "-36.222200", "0.012300", "102030405060.654321"};
    }

    void accessFileReadsAsItsResultTypes()
    {
        QFETCH(QString, column);
        QFETCH(adb::ColumnType, type);
        QFETCH(QStringList, expected);
        adb::Error error;
        auto db = adb::Database::open(publicFile, "", &error);
        QVERIFY2(db, error.message.c_str());
        auto table = db->readTable("Table1", &error);
        QVERIFY2(table, error.message.c_str());
        // Kept signed so that a missing column can be checked before the casts below; a negative
        // index cast to size_t would become a huge one.
        const int c = table->columnIndex(column.toStdString());
        QVERIFY(c >= 0);
        QCOMPARE(table->columns[size_t(c)].type, type);
        QStringList values;
        for (size_t r = 0; r < table->rowCount(); ++r) {
            QVERIFY(!table->column(size_t(c)).isNull(r));
            values << QString::fromStdString(std::string(table->column(size_t(c)).value(r)));
        }
        QCOMPARE(values, expected);
    }

    // One byte pattern is damaged in a written file: the read fails as Damaged, naming what, never
    // crashing nor reading past the value (the sanitizer build checks that).
    void damageIsReported_data()
    {
        QTest::addColumn<int>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("value cut inside its length") << 0
                                                     << "calculated column \"Result\": its 17 bytes are "
                                                        "shorter than the 20-byte header";
        QTest::newRow("value cut before its length") << 1
                                                     << "calculated column \"Result\": its 3 bytes are "
                                                        "shorter than the 20-byte header";
        // The stored value is 27 bytes: a 20-byte header, 4 bytes of number and 3 more. That
        // leaves 7 after the header, so a claim of 8 is the smallest that does not fit.
        QTest::newRow("length one past the value") << 2
                                                   << "calculated column \"Result\": its header claims 8 "
                                                      "bytes where 7 follow";
        // The largest 32-bit length: adding the 20-byte header to it in 32 bits would wrap round
        // to 19 and look as if it fits.
        QTest::newRow("length far past the value") << 3
                                                   << "calculated column \"Result\": its header claims "
                                                      "4294967295 bytes where 7 follow";
        QTest::newRow("length too short for the type") << 4
                                                       << "calculated column \"Result\": a value of 3 "
                                                          "bytes, too short for its type";
        QTest::newRow("properties of another form") << 5
                                                    << "the table's properties do not start as "
                                                       "properties do";
        QTest::newRow("property block longer than the properties") << 6 << "runs past them";
    }

    void damageIsReported()
    {
        QFETCH(int, damage);
        QFETCH(QString, message);
        // One row, one calculated column: the row is the last on its page, its tables at the page's end:
        // end of data, start of the value, variable count, null mask.
        adb::WriteTable table{
            "parts", {"Result"}, {{"305419896"}}, {{"Result", adb::ColumnType::Int32, "1"}}};
        std::vector<uint8_t> bytes = written({table});
        // The number 305419896 is 0x12345678, stored as 78 56 34 12. The pattern starts at byte 12
        // of the value: four zero bytes, the length 4, then the number; subtracting 12 gives the
        // value's start. If the search fails, SIZE_MAX - 12 is still beyond the file and the next
        // check stops the test.
        const size_t value = find(bytes, {0, 0, 0, 0, 4, 0, 0, 0, 0x78, 0x56, 0x34, 0x12}) - 12;
        QVERIFY(value < bytes.size());
        const size_t pageStart = value / 4096 * 4096, pageEnd = pageStart + 4096;
        // Bytes 14 and 15 of the page give the offset of its first row, low byte first. The page
        // holds one row, so that is the row being damaged.
        const size_t rowStart = pageStart + (bytes[pageStart + 14] | bytes[pageStart + 15] << 8);
        const size_t valueEnd = value + 27 - rowStart; // offsets count from the row's start
        // Confirms the assumed layout before anything is changed. Counting back from the page's
        // end: one byte of null mask, two of variable count, two for the value's start, two for
        // the end of data. Were the layout different, the edits below would hit other fields.
        QCOMPARE(size_t(bytes[pageEnd - 7] | bytes[pageEnd - 6] << 8), valueEnd);
        const size_t properties = find(bytes, {'M', 'R', '2', 0});
        QVERIFY(properties < bytes.size());
        switch (damage) {
        case 0:
        case 1: {
            // Moves the value's start forward and leaves its end alone, so the reader is handed
            // only the last 17 or 3 of the 27 bytes. Both are below the 20 the header needs.
            const size_t start = valueEnd - (damage == 0 ? 17 : 3);
            bytes[pageEnd - 5] = uint8_t(start);
            bytes[pageEnd - 4] = uint8_t(start >> 8);
            break;
        }
        case 2:
            put32(bytes, value + 16, 8);
            break;
        case 3:
            put32(bytes, value + 16, 0xFFFFFFFF);
            break;
        case 4:
            // A length of 3 fits in the 7 bytes that follow, so it passes the bounds check and has
            // to be caught by the type, as a 32-bit number needs 4.
            put32(bytes, value + 16, 3);
            break;
        case 5:
            // Turns the opening mark MR2 into MR3.
            bytes[properties + 2] = '3';
            break;
        case 6:
            // Replaces the length right after the four-byte mark with 65536, more than the
            // properties hold.
            put32(bytes, properties + 4, 0x10000);
            break;
        }
        adb::Error error;
        auto db = adb::Database::fromBytes(std::move(bytes), "", &error);
        // Opening must still succeed: the damage lies in one table's data and properties and is to
        // be reported when that table is read.
        QVERIFY2(db, error.message.c_str());
        QVERIFY(!db->readTable("parts", &error));
        QCOMPARE(error.kind, adb::ErrorKind::Damaged);
        QVERIFY2(QString::fromStdString(error.message).contains(message), error.message.c_str());
        // The chunked read must report the same damage instead of ending as if the table were
        // complete.
        QVERIFY(!db->readTableInChunks(
            "parts", 1, [](const adb::TableData &) { return true; }, &error));
        QCOMPARE(error.kind, adb::ErrorKind::Damaged);
    }

    // What the writer refuses, before it writes anything.
    void writerRefuses_data()
    {
        QTest::addColumn<adb::ColumnType>("result");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("message");
        // Covers the cases that differ only in type, value and message. The last two data rows
        // vary the column name or the expression, so they are written out.
        auto row = [](const char *name, adb::ColumnType result, const QString &value,
                      const QString &message) {
            QTest::newRow(name) << result << QStringLiteral("Result") << value << QStringLiteral("1")
                                << message;
        };
        using adb::ColumnType;
        row("a number with more after it", ColumnType::Int32, "12a", "is not a whole number");
        // One more than the largest 32-bit signed number, which the round-trip test above writes
        // successfully.
        row("a number beyond 32 bits", ColumnType::Int32, "2147483648", "is not a whole number");
        row("not a number", ColumnType::Double, "1,5", "is not a number");
        // Common number parsers accept "inf", so it needs a refusal of its own.
        row("infinity", ColumnType::Double, "inf", "is not a number");
        row("a day no month has", ColumnType::DateTime, "2023-02-29", "is not a date");
        // The day before 1900-01-01, which the round-trip test accepts; together they pin the
        // lower limit.
        row("a date before 1900", ColumnType::DateTime, "1899-12-31", "is not a date");
        row("a time past midnight", ColumnType::DateTime, "2024-01-01 24:00:00", "is not a date");
        row("a boolean in words", ColumnType::Bool, "true", "is not 1 or 0");
        row("a text longer than 255 characters", ColumnType::Text, QString(256, QLatin1Char('x')),
            "255 characters");
        // The reader handles memo results, as the Access file shows, but the writer does not
        // produce them.
        row("a result type not written", ColumnType::Memo, "x", "calculated columns are written as");
        // The table's sole column is "Result", so a calculated entry for "Other" has nothing to
        // attach to.
        QTest::newRow("a column the table lacks")
            << ColumnType::Text << QStringLiteral("Other") << QStringLiteral("x") << QStringLiteral("1")
            << QStringLiteral("no column");
        // One character over the limit named in the message.
        QTest::newRow("an expression longer than a property holds")
            << ColumnType::Text << QStringLiteral("Result") << QStringLiteral("x")
            << QString(32001, QLatin1Char('1')) << QStringLiteral("longer than 32000 characters");
    }

    void writerRefuses()
    {
        QFETCH(adb::ColumnType, result);
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(QString, expression);
        QFETCH(QString, message);
        adb::WriteTable table{"parts",
                              {"Result"},
                              {{value.toStdString()}},
                              {{column.toStdString(), result, expression.toStdString()}}};
        adb::Error error;
        // The table is otherwise well formed, so the refusal and its message come from the one
        // item the data row spoils.
        QVERIFY(!adb::writeBytes({table}, {}, &error));
        QCOMPARE(error.kind, adb::ErrorKind::InvalidInput);
        QVERIFY2(QString::fromStdString(error.message).contains(message), error.message.c_str());
    }

    void writerRefusesEncodedPagesWithCalculatedColumns()
    {
        adb::Error error;
        // The table and its value are ones the writer accepts without options, so the refusal
        // comes from encodePages. It applies even though the password is empty.
        QVERIFY(!adb::writeBytes({calculatedTable(adb::ColumnType::Text, {"x"})},
                                 {.password = "", .encodePages = true}, &error));
        QCOMPARE(error.kind, adb::ErrorKind::InvalidInput);
        QVERIFY2(QString::fromStdString(error.message).contains("ACE"), error.message.c_str());
    }
};

// Supplies a main without a GUI, so the tests run where there is no display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestCalculated)
#include "tst_calculated.moc"
