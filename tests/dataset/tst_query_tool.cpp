// quorvel-db query: the real binary on a file made by our writer.
#include "access/writer/AccessWriter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// query() runs its rows against one file that initTestCase() writes once, while
// namesAStatementCouldNotHold() writes a new file for each row, because there the names themselves
// are under test. Each slot ending in _data supplies the rows for the slot of the same name.
class TestQueryTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void query_data();
    void query();
    void namesAStatementCouldNotHold_data();
    void namesAStatementCouldNotHold();

private:
    // Holds data.kzx for the whole run and removes it with the directory when the test object
    // goes. The rows of query() share that file, so none of them may change it.
    QTemporaryDir dir_;
};

namespace {
// The semicolon and equals sign have a role in connection strings, and the Cyrillic letters must
// survive the trip through UTF-8 and the process environment.
const QString kPassword = QStringLiteral("Кл;ю=ч");
}

void TestQueryTool::initTestCase()
{
    // The cells are picked for the rows of query_data(): "1AM" and "1a" differ in case,
    // std::nullopt stands beside an empty string, and quotes and a comma test the output quoting.
    // Changing a cell means changing the expected text there.
    adb::WriteTable table{"data",
                          {"SMD_code", "Short_description", "mnf"},
                          {{"1AM", "40V \"NPN\"", "ONS"},
                           {"1a", std::nullopt, "DIO"},
                           {"ЖК", "", "RU"},
                           {"A7", "dual, diode", std::nullopt}}};
    adb::WriteOptions options;
    options.password = kPassword.toStdString();
    adb::Error error;
    // When this check fails, Qt Test skips the test functions, so query() never runs without its
    // file.
    QVERIFY2(
        adb::writeFile(dir_.filePath(QStringLiteral("data.kzx")).toStdString(), {table}, options, &error),
        error.message.c_str());
}

// Expected output has a bare header line and quoted values. A quote inside a value is doubled,
// NULL prints nothing between the commas, and an empty string prints as a pair of quotes.
void TestQueryTool::query_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");

    const QString header = QStringLiteral("SMD_code,Short_description,mnf\n");
    // The pattern 1A% must find both 1AM and 1a. The column is asked for as smd_code, yet the
    // header shows the stored spelling SMD_code.
    QTest::newRow("prefix without regard to case, NULL and empty kept apart")
        << QStringList{"data", "smd_code", "1A%"} << kPassword << 0
        << header + QStringLiteral("\"1AM\",\"40V \"\"NPN\"\"\",\"ONS\"\n\"1a\",,\"DIO\"\n");
    QTest::newRow("Cyrillic exact") << QStringList{"data", "SMD_code", "жк"} << kPassword << 0
                                    << header + QStringLiteral("\"ЖК\",\"\",\"RU\"\n");
    // The comma inside the pattern must match as plain text. The output line ends in a comma
    // because mnf is NULL in that record.
    QTest::newRow("contains a comma") << QStringList{"data", "Short_description", "%, d%"} << kPassword << 0
                                      << header + QStringLiteral("\"A7\",\"dual, diode\",\n");
    QTest::newRow("no hit prints the header") << QStringList{"data", "mnf", "TI"} << kPassword << 0 << header;
    // A failed query leaves standard output empty, without even the header, so a reader of the
    // output cannot take it for a query with no hits.
    QTest::newRow("wrong password") << QStringList{"data", "mnf", "%"} << QStringLiteral("x") << 1
                                    << QString();
    QTest::newRow("missing column") << QStringList{"data", "Datasheet", "%"} << kPassword << 1 << QString();
}

void TestQueryTool::query()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, password);
    QFETCH(int, exitCode);
    QFETCH(QString, output);

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The tool takes the password from this variable, not from its arguments.
    environment.insert(QStringLiteral("QUORVEL_DB_PASSWORD"), password);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-db"),
               QStringList{QStringLiteral("query"), dir_.filePath(QStringLiteral("data.kzx"))} + arguments);
    // This also fails when the binary cannot be started, not only after 60 seconds.
    QVERIFY(tool.waitForFinished(60000));
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    QCOMPARE(tool.exitCode(), exitCode);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()), output);
    // An error must name the file but not reveal the password. In the missing column row the tool
    // holds the real password while it fails.
    if (exitCode != 0) {
        QVERIFY(errors.contains(dir_.filePath(QStringLiteral("data.kzx"))));
        QVERIFY(!errors.contains(kPassword));
    }
}

// File, table and column names are used as they are: none goes through a statement or a connection string.
void TestQueryTool::namesAStatementCouldNotHold_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");

    // Pasted unquoted into a connection string, this path would end at the semicolon and mode=1
    // would be read as a further key.
    QTest::newRow("file name with a separator and a key") << "x;mode=1.kzx"
                                                          << "data"
                                                          << "SMD_code";
    QTest::newRow("file name with the password's key") << "a;Jet OLEDB:Database Password=b.kzx"
                                                       << "data"
                                                       << "SMD_code";
    QTest::newRow("file name with quotes") << "\"q\"=1.kzx"
                                           << "data"
                                           << "SMD_code";
    // In a statement with bracketed names, the first closing bracket in da]ta] would end the name
    // after "da".
    QTest::newRow("closing brackets in table and column") << "data.kzx"
                                                          << "da]ta]"
                                                          << "[SMD]code";
}

void TestQueryTool::namesAStatementCouldNotHold()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, column);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Only 1AM fits the pattern 1a%, so 2B in the output would show that the filter was not
    // applied.
    adb::WriteTable written{
        table.toStdString(), {column.toStdString(), "Type"}, {{"1AM", "T1"}, {"2B", "T2"}}};
    adb::WriteOptions options;
    options.password = kPassword.toStdString();
    adb::Error error;
    QVERIFY2(adb::writeFile(dir.filePath(file).toStdString(), {written}, options, &error),
             error.message.c_str());

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUORVEL_DB_PASSWORD"), kPassword);
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-db"),
               {QStringLiteral("query"), dir.filePath(file), table, column, QStringLiteral("1a%")});
    QVERIFY(tool.waitForFinished(60000));
    // Compared ahead of the exit code so that a failure shows the tool's own message in the test
    // log.
    QCOMPARE(QString::fromUtf8(tool.readAllStandardError()), QString());
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(tool.readAllStandardOutput()),
             QStringLiteral("%1,Type\n\"1AM\",\"T1\"\n").arg(column));
}

QTEST_GUILESS_MAIN(TestQueryTool)
#include "tst_query_tool.moc"
