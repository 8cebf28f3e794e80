// Calculated columns through quorvel-db: `tables`, `export` and `query` show each value as its result
// type, in a file Access made and in one our writer made with a password.
#include "ToolTestSupport.h"
#include "access/writer/AccessWriter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tooltest;

namespace {

// QUORVEL_SOURCE_DIR has to be defined as a string literal by the build, because it is joined to
// the path at compile time.
const QString accessFile =
    QStringLiteral(QUORVEL_SOURCE_DIR "/tests/data/access/jackcess__calcFieldTestV2010.accdb");
// The Ω makes the password pass through the environment and the writer as more than ASCII.
const QString password = QStringLiteral("Calc-Ω");

// Shows the form per type: text in quotes, booleans as 1 or 0, money with four decimals. A
// calculated value must look like an ordinary one of its result type: the length of "Wayne, Bruce"
// is a bare 12.
const QByteArray accessExport =
    "ID,FirstName,LastName,LastFirst,City,LastFirstLen,Salary,MonthlySalary,IsRich,AllNames,WeeklySalary,"
    "SalaryTest,BoolTest,Popularity,DecimalTest,FloatTest,BigNumTest\n"
    "1,\"Bruce\",\"Wayne\",\"Wayne, Bruce\",\"Gotham\",12,1000000.0000,83333.3333,1,\"Wayne, Bruce=Wayne, "
    "Bruce\",19230.7692307692,1000000.0000,1,50.325000,50.325000,2583.2092,56505085819.424791296572280180\n"
    "2,\"Bart\",\"Simpson\",\"Simpson, Bart\",\"Springfield\",13,-1.0000,-0.0833,0,\"Simpson, Bart=Simpson, "
    "Bart\",-0.0192307692307692,-1.0000,1,-36.222200,-36.222200,0.0035889593,-0."
    "0784734499180612994241100748\n"
    "3,\"John\",\"Doe\",\"Doe, John\",\"Nowhere\",9,0.0000,0.0000,0,\"Doe, John=Doe, "
    "John\",0,0.0000,1,0.012300,0.012300,0,0.00000000\n"
    "4,\"Test\",\"User\",\"User, Test\",\"Hockessin\",10,100.0000,8.3333,0,\"User, Test=User, "
    "Test\",1.92307692307692,100.0000,1,102030405060.654321,102030405060.654321,1.27413e-10,"
    "0.0000002787019289824216980830\n";

// Lines of the export above: 0 the header, then the rows.
QByteArray accessLines(std::initializer_list<int> which)
{
    // Splitting removes the line ends, so each chosen line gets its own back. Valid indexes are 0
    // to 4; index 5 is the empty piece after the last line end.
    const QList<QByteArray> lines = accessExport.split('\n');
    QByteArray out;
    for (int k : which)
        out += lines[k] + '\n';
    return out;
}

} // namespace

class TestQuorvelDbCalculated : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this once before the other tests and skips them if it fails, so shows() can count
    // on the written file.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // The fourth member gives the result type and expression of the calculated columns, while
        // the rows give their stored results. Some results differ from their expression on purpose
        // of the check: Len([Code]) of "1AM" is 3 but 12 is stored, and 1/4 stands beside 2.5. The
        // output must show the stored values.
        adb::WriteTable parts{"parts",
                              {"Code", "Label", "Count", "Ratio", "Made", "Ok"},
                              {{"1AM", "1AM-x", "12", "2.5", "2024-02-29 13:05:09", "1"},
                               {"2B", std::nullopt, "-3", "-0.25", "1981-12-12", "0"}},
                              {{"Label", adb::ColumnType::Text, "[Code] & \"-x\""},
                               {"Count", adb::ColumnType::Int32, "Len([Code])"},
                               {"Ratio", adb::ColumnType::Double, "1/4"},
                               {"Made", adb::ColumnType::DateTime, "Now()"},
                               {"Ok", adb::ColumnType::Bool, "True"}}};
        written_ = dir_.filePath(QStringLiteral("written.accdb"));
        adb::Error error;
        QVERIFY2(
            adb::writeFile(written_.toStdString(), {parts}, {.password = password.toStdString()}, &error),
            error.message.c_str());
    }

    void shows_data()
    {
        QTest::addColumn<bool>("ours");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray writtenHeader = "Code,Label,Count,Ratio,Made,Ok\n";
        // The date given as 2024-02-29 13:05:09 comes out in mdb-export's default form, in quotes.
        const QByteArray writtenFirst = "\"1AM\",\"1AM-x\",12,2.5,\"02/29/24 13:05:09\",1\n";
        // The NULL label is an empty field without quotes, and a date given without a time shows
        // midnight.
        const QByteArray writtenSecond = "\"2B\",,-3,-0.25,\"12/12/81 00:00:00\",0\n";
        QTest::newRow("Access file: tables") << false << QStringList{"tables"} << QByteArray("Table1\n");
        QTest::newRow("Access file: export") << false << QStringList{"export", "Table1"} << accessExport;
        QTest::newRow("Access file: query on a calculated boolean")
            << false << QStringList{"query", "Table1", "IsRich", "1"} << accessLines({0, 1});
        QTest::newRow("Access file: query on a calculated memo")
            << false << QStringList{"query", "Table1", "AllNames", "%=doe%"} << accessLines({0, 3});
        QTest::newRow("written file: export")
            << true << QStringList{"export", "parts"} << writtenHeader + writtenFirst + writtenSecond;
        // The pattern is matched against the date as exported, "12/12/81 00:00:00", and not
        // against the form it was written in.
        QTest::newRow("written file: query on a calculated date")
            << true << QStringList{"query", "parts", "Made", "%/81 %"} << writtenHeader + writtenSecond;
        // A lone % matches any text, so the second row is missing only because its label is NULL.
        QTest::newRow("written file: query on a calculated text never matches NULL")
            << true << QStringList{"query", "parts", "Label", "%"} << writtenHeader + writtenFirst;
    }

    void shows()
    {
        QFETCH(bool, ours);
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, expected);
        // The file goes right after the command: "export", file, "parts". For "tables", which has
        // no further argument, inserting at 1 appends.
        arguments.insert(1, ours ? written_ : accessFile);
        // For the Access file nullopt removes the variable, so a password set in the surrounding
        // environment cannot influence the run.
        const Run run = runTool(arguments, ours ? std::optional<QString>(password) : std::nullopt);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QCOMPARE(run.out, expected);
    }

private:
    // Deletes the directory and the written file with the test object, so it must live as long as
    // `written_` is used.
    QTemporaryDir dir_;
    QString written_;
};

QTEST_GUILESS_MAIN(TestQuorvelDbCalculated)
#include "tst_quorveldb_calculated.moc"
