// Which statements a data set runs, and how connection strings are made and read.
#include "dataset/ConnectionString.h"
#include "dataset/DataSetError.h"
#include "dataset/Statement.h"

#include <QTest>

// The first two test pairs give parseStatement() text it must take or reject, and the others check
// Make_connection_string() and parseConnectionString() against fixed text and against each other.
// No database file is opened, so the paths in the rows need not exist.
class TestStatement : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void connectionStringForm();
    void connectionStringReadsBack_data();
    void connectionStringReadsBack();
    void otherProvidersRefused_data();
    void otherProvidersRefused();
};

// The last three columns are what parseStatement() must return. A statement without a where clause
// leaves column and parameter empty.
void TestStatement::accepted_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("parameter");

    QTest::newRow("whole table with its trailing blank") << "select * from data "
                                                         << "data"
                                                         << ""
                                                         << "";
    QTest::newRow("keywords in capitals") << "SELECT * FROM data"
                                          << "data"
                                          << ""
                                          << "";
    // Tabs and line breaks count as blanks, and one semicolon may close the statement, even after
    // a blank.
    QTest::newRow("line breaks, tabs and a semicolon") << "select\t*\r\nfrom\n  data ;"
                                                       << "data"
                                                       << ""
                                                       << "";
    // The star separates the words by itself, so splitting the text at blanks would not be enough.
    QTest::newRow("no blanks around the star") << "select*from data"
                                               << "data"
                                               << ""
                                               << "";
    // The colon only marks the parameter and is not part of its name: ":code" comes back as
    // "code".
    QTest::newRow("like with a parameter") << "select * from data where SMD_code like :code"
                                           << "data"
                                           << "SMD_code"
                                           << "code";
    // Keywords match in any mix of case, whereas names come back exactly as written, as the CODE
    // and code pair in the last row also shows.
    QTest::newRow("mixed-case keywords") << "Select * From data Where abb LiKe :abb"
                                         << "data"
                                         << "abb"
                                         << "abb";
    // Brackets let a name contain blanks and are stripped from the result.
    QTest::newRow("bracketed names") << "select * from [my table] where [Short description] like :p"
                                     << "my table"
                                     << "Short description"
                                     << "p";
    QTest::newRow("over several lines") << "select * from data\nwhere CODE\nlike :code\n"
                                        << "data"
                                        << "CODE"
                                        << "code";
}

void TestStatement::accepted()
{
    QFETCH(QString, text);
    const dataset::Statement statement = dataset::parseStatement(text);
    // QTEST compares with the named column of the current row, so the expected values need no
    // QFETCH.
    QTEST(statement.table, "table");
    QTEST(statement.column, "column");
    QTEST(statement.parameter, "parameter");
}

// Each row departs in one way from the accepted form: select * from a table, optionally where one
// column is like one parameter, then at most one semicolon.
void TestStatement::refused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("named columns") << "select SMD_code from data";
    QTest::newRow("equality instead of like") << "select * from data where SMD_code = :code";
    // The value to search for must arrive as a parameter, so a quoted literal is refused even
    // though the rest of the statement fits.
    QTest::newRow("a literal value") << "select * from data where SMD_code like '1AM'";
    // A semicolon is accepted only at the end. Here text follows it, and the whole input must be
    // refused instead of running the first half.
    QTest::newRow("a second statement") << "select * from data; drop table data";
    QTest::newRow("more conditions") << "select * from data where a like :p or 1=1";
    QTest::newRow("a comment") << "select * from data -- x";
    QTest::newRow("two semicolons") << "select * from data;;";
    QTest::newRow("delete") << "delete from data";
    QTest::newRow("no column") << "select * from data where like :p";
    QTest::newRow("colon without a name") << "select * from data where a like :";
    QTest::newRow("no table") << "select * from";
    // Brackets do not excuse a missing name.
    QTest::newRow("empty brackets") << "select * from []";
}

void TestStatement::refused()
{
    QFETCH(QString, text);
    try {
        dataset::parseStatement(text);
        // Reached only when parseStatement() returns without throwing.
        QFAIL("statement accepted");
    } catch (const DataSetError &error) {
        // The phrase is compared literally, so rewording the error message means changing this
        // test too.
        QVERIFY2(error.message().contains(QStringLiteral("不支持的查询语句")), qPrintable(error.message()));
    }
}

// Fixes the exact text, including the order of the keys. Directory and file name are joined
// without adding a slash, so the directory must bring its own. In the second case the semicolon
// forces quotes around the value and each inner quote is doubled: /tmp/"x" turns into /tmp/""x""
// within the outer quotes.
void TestStatement::connectionStringForm()
{
    QCOMPARE(Make_connection_string(QStringLiteral("/opt/quorvel/"), QStringLiteral("data.kzx"),
                                    QStringLiteral("pässwörd")),
             QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=/opt/quorvel/data.kzx;Persist "
                            "Security Info=False;Jet OLEDB:Database Password=pässwörd"));
    // A path the plain form cannot carry is quoted.
    QCOMPARE(
        Make_connection_string(QStringLiteral("/tmp/\"x\";mode=1/"), QStringLiteral("data.kzx"),
                               QStringLiteral("pw")),
        QStringLiteral("Provider=Microsoft.ACE.OLEDB.12.0;Data Source=\"/tmp/\"\"x\"\";mode=1/data.kzx\";"
                       "Persist Security Info=False;Jet OLEDB:Database Password=pw"));
}

// Each row after the plain one puts something awkward for the key=value form into the directory or
// the password, and both must come back unchanged.
void TestStatement::connectionStringReadsBack_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("password");
    QTest::newRow("plain") << "/opt/q/"
                           << "secret";
    QTest::newRow("no password") << "/opt/q/"
                                 << "";
    // Without quoting, the password would end after "a", and the rest would be read as the key b
    // and a second Data Source.
    QTest::newRow("password with separators") << "/opt/q/"
                                              << "a;b=c; Data Source=x";
    QTest::newRow("password ending in a semicolon") << "/opt/q/"
                                                    << "жσé;";
    // Blanks at the ends belong to the password, so trimming the value would change it.
    QTest::newRow("password with blanks at its ends") << "/opt/q/"
                                                      << " p w ";
    QTest::newRow("directory with blanks and Chinese") << "/home/用户/my dir/"
                                                       << "pw";
    QTest::newRow("directory with a separator and a known key") << "/tmp/x;mode=1/"
                                                                << "pw";
    // If the path were split at its semicolon, "b/pinout.kzx" would be read as a password.
    QTest::newRow("directory with the password's key") << "/tmp/a;Password=b/"
                                                       << "pw";
    QTest::newRow("directory with an equals sign") << "/tmp/a=b/"
                                                   << "pw";
    // Holds both kinds of quote, so switching to the other kind does not avoid the need for
    // escaping.
    QTest::newRow("directory with quotes and a separator") << "/tmp/\"q\";'s/"
                                                           << "pw";
    // The directory comes first in the joined path, so the value itself starts with a quote and
    // must not be read back as an already quoted one.
    QTest::newRow("relative directory starting with a quote") << "\"q/"
                                                              << "pw";
    QTest::newRow("relative directory starting with a blank") << " d/"
                                                              << "pw";
}

void TestStatement::connectionStringReadsBack()
{
    QFETCH(QString, directory);
    QFETCH(QString, password);
    const ConnectionSettings settings =
        parseConnectionString(Make_connection_string(directory, QStringLiteral("pinout.kzx"), password));
    // Both settings are checked in each row, because a badly split value can spill over into the
    // other one.
    QCOMPARE(settings.dataSource, directory + QStringLiteral("pinout.kzx"));
    QCOMPARE(settings.password, password);
}

// The second column is the text the error must contain. The passwords appear under both the short
// key and the Jet OLEDB key, so the check for a leak covers both spellings.
void TestStatement::otherProvidersRefused_data()
{
    QTest::addColumn<QString>("connectionString");
    QTest::addColumn<QString>("named");
    QTest::newRow("SQL Server") << "Provider=SQLOLEDB;Data Source=db;Password=hunter2"
                                << "SQLOLEDB";
    QTest::newRow("ODBC") << "Provider=MSDASQL;Data Source=/a/b.kzx;Jet OLEDB:Database Password=hunter2"
                          << "MSDASQL";
    // A string that names no provider is refused too; the reader does not assume one.
    QTest::newRow("no provider") << "Data Source=/a/b.kzx;Jet OLEDB:Database Password=hunter2"
                                 << "";
}

void TestStatement::otherProvidersRefused()
{
    QFETCH(QString, connectionString);
    QFETCH(QString, named);
    try {
        parseConnectionString(connectionString);
        QFAIL("provider accepted");
    } catch (const DataSetError &error) {
        QVERIFY(error.message().contains(named));
        // The error may name the provider, but must not repeat the connection string whole, as
        // that would print the password.
        QVERIFY(!error.message().contains(QStringLiteral("hunter2")));
    }
    // The older Access provider is the same format.
    QCOMPARE(parseConnectionString(QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=/a/b.mdb"))
                 .dataSource,
             QStringLiteral("/a/b.mdb"));
}

// Creates no application object, which is enough for plain string functions. A test that starts
// processes or needs an event loop would have to use another main macro.
QTEST_APPLESS_MAIN(TestStatement)
#include "tst_statement.moc"
