// Bad input to quorvel-db: one line on stderr, exit status 1, and nothing written (no output file, no
// temporary file left beside it, an existing output untouched). Passwords never appear in messages.
#include "ToolTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tooltest;

namespace {

// The Ω makes the environment, the password file and settings.ini carry a character outside ASCII.
const QString RightPassword = "right-Ω-one";
const QString WrongPassword = "wrong-Ω-one";
// A valid file, so a row using it is refused for the reason in its label and not for its CSV.
const QByteArray GoodCsv = "Code,Note\n\"1AM\",\"x\"\n";
const QByteArray PreviousOutput = "previous content of the output file";

} // namespace

// initTestCase packs one password-protected file into shared_, which the tests only read or copy.
// Each data row then runs in a temporary directory of its own, so whatever a run leaves behind can
// be seen and cannot affect the next row.
class TestQuorvelDbErrors : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void refused_data();
    void refused();
    void lookupSaysWhatSettingsLack_data();
    void lookupSaysWhatSettingsLack();

private:
    QTemporaryDir shared_;
};

void TestQuorvelDbErrors::initTestCase()
{
    QVERIFY(shared_.isValid());
    writeFile(shared_.filePath("good.csv"), GoodCsv);
    // This run has to succeed first: without locked.kzx the password rows would be refused for a
    // missing file instead.
    const Run run = runTool({"pack", shared_.filePath("locked.kzx"), "data", shared_.filePath("good.csv")},
                            RightPassword);
    QVERIFY2(run.exitCode == 0, run.err.constData());
}

void TestQuorvelDbErrors::refused_data()
{
    // {dir}: this row's own directory (it holds in.csv and, when given, the password file pw);
    // {locked}: a file packed with RightPassword.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QByteArray>("passwordFile");       // written to {dir}/pw when not empty
    QTest::addColumn<QString>("passwordInEnvironment"); // set when not empty
    QTest::addColumn<bool>("outputExists");             // {dir}/out.kzx holds PreviousOutput before
    QTest::addColumn<QString>("messageHas");

    // Rows that test an option append it to this list; rows that test the CSV use it as it is and
    // change only the content of in.csv.
    const QStringList pack = {"pack", "{dir}/out.kzx", "data", "{dir}/in.csv"};
    QTest::newRow("missing CSV file") << QStringList{"pack", "{dir}/out.kzx", "data", "{dir}/missing.csv"}
                                      << GoodCsv << QByteArray() << QString() << false << "missing.csv";
    QTest::newRow("unclosed quote") << pack << QByteArray("Code,Note\n\"1AM,x\n") << QByteArray() << QString()
                                    << false << "line 2";
    QTest::newRow("quote inside an unquoted field")
        << pack << QByteArray("Code\n1\"AM\n") << QByteArray() << QString() << false << "line 2";
    QTest::newRow("text after a closing quote")
        << pack << QByteArray("Code\n\"1AM\"x\n") << QByteArray() << QString() << false << "line 2";
    QTest::newRow("row with more fields than the header")
        << pack << QByteArray("A,B\n1,2\n1,2,3\n") << QByteArray() << QString() << false << "line 3";
    QTest::newRow("row with fewer fields than the header")
        << pack << QByteArray("A,B\n\"multi\nline\",2\n1\n") << QByteArray() << QString() << false
        << "line 4";
    QTest::newRow("not UTF-8") << pack << QByteArray("A\n\"caf\xE9\"\n") << QByteArray() << QString() << false
                               << "UTF-8";
    // C0 AF is a two-byte form of the slash, which UTF-8 allows only as the single byte 2F. A
    // lenient decoder would turn it into a slash.
    QTest::newRow("overlong slash is not UTF-8") << pack << QByteArray("A\n\"..\xC0\xAF\"\n") << QByteArray()
                                                 << QString() << false << "line 2: not valid UTF-8";
    QTest::newRow("encoded surrogate is not UTF-8")
        << pack << QByteArray("A\nx\n\xED\xA0\x80\n") << QByteArray() << QString() << false
        << "line 3: not valid UTF-8";
    // in.csv is still written, with no bytes in it, so this is an empty file and not a missing
    // one.
    QTest::newRow("empty CSV file") << pack << QByteArray() << QByteArray() << QString() << false << "header";
    QTest::newRow("empty column name")
        << pack << QByteArray("A,,C\n1,2,3\n") << QByteArray() << QString() << false << "column name";
    // Column names that differ only in letter case count as the same name, and the next row
    // expects the same of table names, with data and DATA.
    QTest::newRow("same column twice in other letter case")
        << pack << QByteArray("Code,CODE\n1,2\n") << QByteArray() << QString() << false << "twice";
    QTest::newRow("same table twice")
        << QStringList{"pack", "{dir}/out.kzx", "data", "{dir}/in.csv", "DATA", "{dir}/in.csv"} << GoodCsv
        << QByteArray() << QString() << false << "twice";
    // One character over the limit of 20 that the message has to state. The next row sends another
    // password of 21 characters through the environment, so both ways in are held to the limit.
    QTest::newRow("password of 21 characters")
        << pack + QStringList{"--password-file", "{dir}/pw"} << GoodCsv
        << QByteArray("123456789012345678901\n") << QString() << false << "20 characters";
    QTest::newRow("password of 21 characters from the environment")
        << pack << GoodCsv << QByteArray() << QString("abcdefghijklmnopqrstu") << false << "20 characters";
    // The row that sets outputExists: refused() puts PreviousOutput into out.kzx first and
    // compares its bytes after the failed run.
    QTest::newRow("failed pack leaves the existing output as it was")
        << pack << QByteArray("Code\n\"open\n") << QByteArray() << QString() << true << "line 2";
    // The message has to point to --password-file without repeating hunter2, which refused() looks
    // for among the secrets.
    QTest::newRow("password on the command line") << pack + QStringList{"--password", "hunter2"} << GoodCsv
                                                  << QByteArray() << QString() << false << "--password-file";
    QTest::newRow("password file missing") << pack + QStringList{"--password-file", "{dir}/nowhere"}
                                           << GoodCsv << QByteArray() << QString() << false << "nowhere";
    QTest::newRow("unknown option") << pack + QStringList{"--compress"} << GoodCsv << QByteArray()
                                    << QString() << false << "--compress";
    // An option's value never reaches the message, whatever the option is called and in every subcommand.
    const QList<QStringList> everySubcommand = {pack,
                                                {"export", "{locked}", "data"},
                                                {"tables", "{locked}"},
                                                {"query", "{locked}", "data", "Code", "1AM"},
                                                {"lookup", "{dir}", "1AM"},
                                                {"decode", "103"}};
    // Six commands with four options give 24 rows. The expected text ends in a space after the
    // option name, so a message that went on with =Zq9Secret would not match. No row supplies a
    // password, so for the commands on the locked file the option must be refused before the
    // password is missed.
    for (const QStringList &command : everySubcommand)
        for (const char *option : {"--pass", "--pw", "--passwd", "--PASSWORD"})
            QTest::newRow(
                qPrintable(QStringLiteral("%1 %2=: the value is not repeated").arg(command[0], option)))
                << command + QStringList{QLatin1String(option) + QStringLiteral("=Zq9Secret")} << GoodCsv
                << QByteArray() << QString() << false << QStringLiteral("unknown option %1 ").arg(option);
    // {dir} exists but is a directory, so the message has to say that rather than report a missing
    // file.
    QTest::newRow("password file is a folder")
        << QStringList{"tables", "{locked}", "--password-file", "{dir}"} << GoodCsv << QByteArray()
        << QString() << false << "is a folder";
    QTest::newRow("pack without a CSV for the table")
        << QStringList{"pack", "{dir}/out.kzx", "data"} << GoodCsv << QByteArray() << QString() << false
        << "usage";
    QTest::newRow("unknown command") << QStringList{"repack", "{dir}/out.kzx"} << GoodCsv << QByteArray()
                                     << QString() << false << "repack";
    QTest::newRow("no command") << QStringList{} << GoodCsv << QByteArray() << QString() << false << "usage";

    // The word password must appear in the message while the wrong password itself must not;
    // refused() checks both.
    QTest::newRow("export with a wrong password") << QStringList{"export", "{locked}", "data"} << GoodCsv
                                                  << QByteArray() << WrongPassword << false << "password";
    QTest::newRow("tables with a wrong password from a file")
        << QStringList{"tables", "{locked}", "--password-file", "{dir}/pw"} << GoodCsv
        << WrongPassword.toUtf8() + "\n"
        << QString() << false << "password";
    // The empty environment column makes refused() pass no password at all, which differs from
    // passing a wrong one.
    QTest::newRow("export without the password") << QStringList{"export", "{locked}", "data"} << GoodCsv
                                                 << QByteArray() << QString() << false << "password";
    QTest::newRow("export of an unknown table") << QStringList{"export", "{locked}", "nosuch"} << GoodCsv
                                                << QByteArray() << RightPassword << false << "nosuch";
    QTest::newRow("export from a missing file")
        << QStringList{"export", "{dir}/missing.kzx", "data"} << GoodCsv << QByteArray() << QString() << false
        << "missing.kzx";
    // in.csv exists and can be read, so the refusal has to come from its content, and the message
    // must still name the file.
    QTest::newRow("tables of a file that is not Access-format")
        << QStringList{"tables", "{dir}/in.csv"} << GoodCsv << QByteArray() << QString() << false << "in.csv";
}

// Runs one row: writes the input files, fills in the placeholders, lists the directory, runs the
// tool, then checks the message and that the directory is unchanged.
void TestQuorvelDbErrors::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, csv);
    QFETCH(QByteArray, passwordFile);
    QFETCH(QString, passwordInEnvironment);
    QFETCH(bool, outputExists);
    QFETCH(QString, messageHas);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    writeFile(dir.filePath("in.csv"), csv);
    if (!passwordFile.isEmpty())
        writeFile(dir.filePath("pw"), passwordFile);
    if (outputExists)
        writeFile(dir.filePath("out.kzx"), PreviousOutput);
    // The loop takes references because the arguments are changed in place. {locked} leads into
    // shared_, so that file does not show up in the listing of this row's directory.
    for (QString &argument : arguments) {
        argument.replace("{dir}", dir.path());
        argument.replace("{locked}", shared_.filePath("locked.kzx"));
    }
    // Taken after all inputs are written and right before the run, so any later difference is the
    // tool's doing.
    const QStringList before = entriesOf(dir.path());

    // An empty column becomes nullopt, so a row cannot use it to test an empty password in the
    // environment.
    const Run run =
        runTool(arguments, passwordInEnvironment.isEmpty() ? std::nullopt
                                                           : std::optional<QString>(passwordInEnvironment));

    // Checked before the exit status, so that a crash is reported as one and not as a wrong
    // number.
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.startsWith("quorvel-db: "), run.err.constData());
    // A newline at the end and no other one means exactly one complete line.
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(messageHas), run.err.constData());
    // Secret is the tail of the value in the =Zq9Secret rows, so even a partly repeated value is
    // caught.
    for (const QString &secret : {RightPassword, WrongPassword, QString("hunter2"),
                                  QString("123456789012345678901"), QString("Secret")})
        QVERIFY2(!QString::fromUtf8(run.err).contains(secret), "a password appears in the message");

    QCOMPARE(entriesOf(dir.path()), before); // no output, no temporary file
    // An output rewritten in place would keep its name, so its bytes are compared as well.
    if (outputExists)
        QCOMPARE(readFile(dir.filePath("out.kzx")), PreviousOutput);
}

// lookup takes the password from DIR/settings.ini: when that file or its password is missing, the message
// says so, not that the password is wrong.
void TestQuorvelDbErrors::lookupSaysWhatSettingsLack_data()
{
    // The optional keeps a missing settings.ini apart from one that exists without a usable
    // password.
    QTest::addColumn<std::optional<QByteArray>>("settings"); // DIR/settings.ini, none when nullopt
    QTest::addColumn<QString>("messageHas");
    QTest::addColumn<QString>("messageLacks");

    QTest::newRow("no settings.ini") << std::optional<QByteArray>() << "settings.ini is missing"
                                     << "password is wrong";
    // The section and another key are there, so the file is found and read and only the password
    // is lacking.
    QTest::newRow("settings.ini without the password")
        << std::optional<QByteArray>("[Settings]\nInfoFileUrl=http://127.0.0.1:9/\n")
        << "settings.ini has no password"
        << "password is wrong";
    // A key with nothing after the equals sign has to count as no password, not as a wrong one.
    QTest::newRow("settings.ini with an empty password")
        << std::optional<QByteArray>("[Settings]\nDatabasePassword=\n") << "settings.ini has no password"
        << "password is wrong";
    // The reverse case: settings.ini does hold a password, so the message must speak of the
    // password and must not blame the file.
    QTest::newRow("settings.ini with another password")
        << std::optional<QByteArray>("[Settings]\nDatabasePassword=" + WrongPassword.toUtf8() + "\n")
        << "password"
        << "settings.ini";
}

void TestQuorvelDbErrors::lookupSaysWhatSettingsLack()
{
    QFETCH(std::optional<QByteArray>, settings);
    QFETCH(QString, messageHas);
    QFETCH(QString, messageLacks);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // lookup is given a directory and opens data.kzx in it, so the locked file is copied under
    // that name, beside this row's settings.ini.
    QVERIFY(QFile::copy(shared_.filePath("locked.kzx"), dir.filePath("data.kzx")));
    if (settings)
        writeFile(dir.filePath("settings.ini"), *settings);

    // No password is handed to runTool here, which leaves settings.ini as the source under test.
    const Run run = runTool({"lookup", dir.path(), "1AM"});
    QVERIFY(!run.crashed);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.count('\n') == 1, run.err.constData());
    QVERIFY2(QString::fromUtf8(run.err).contains(messageHas), run.err.constData());
    // Checks the wording from the other side: a message giving both reasons would pass the check
    // above but fail here.
    QVERIFY2(!QString::fromUtf8(run.err).contains(messageLacks), run.err.constData());
    QVERIFY2(!QString::fromUtf8(run.err).contains(WrongPassword), "a password appears in the message");
}

QTEST_GUILESS_MAIN(TestQuorvelDbErrors)
#include "tst_quorveldb_errors.moc"
