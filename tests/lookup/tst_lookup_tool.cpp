// quorvel-db lookup (narrowing words too), package and decode: the real binary on an application directory
// made with our writer.
#include "access/writer/AccessWriter.h"
#include "myparts/MyPartsPath.h"
#include "myparts/SqlitePartStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Separators the settings file and a connection string use, and text beyond ASCII.
const QString kPassword = QStringLiteral("Кл;ю=ч,1");

struct Result
{
    // The tool's own code, or -1 when runTool gave up waiting for it.
    int exitCode;
    QString out;
    QString err;
};

// Runs the tool to its end and collects both streams. The arguments go as a list without a shell,
// so blanks, semicolons and quotes inside one argument reach the tool unchanged.
Result runTool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral(QUORVEL_BINARY_DIR "/tools/quorvel-db"), arguments);
    // Also false when the binary could not be started, so a missing tool shows up as "did not
    // finish" with code -1 as well.
    if (!tool.waitForFinished(60000))
        return {-1, QString(), QStringLiteral("did not finish")};
    // The expected texts hold Chinese words and signs such as Ω, so both streams must be decoded
    // as UTF-8 before they are compared.
    return {tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput()),
            QString::fromUtf8(tool.readAllStandardError())};
}

// Writes the file from which the tool takes the password of the data files. A failed QVERIFY
// leaves only this helper: the failure is recorded, but the calling test goes on.
void writeSettings(const QString &dir, const QString &password)
{
    QFile file(dir + QStringLiteral("/settings.ini"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The password goes in raw, without quotes or escapes, so its semicolon, equals sign and comma
    // test how the tool reads the value.
    file.write("[Settings]\nDatabasePassword=" + password.toUtf8() + "\n");
}

} // namespace

// Runs the tool as a separate process and compares its exit code, standard output and standard
// error with literal texts. initTestCase makes one application directory that the tests share; a
// test that needs other settings, extra parts or another directory name copies the files into a
// temporary directory of its own.
class TestLookupTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void lookup_data();
    void lookup();
    void lookupFindsTheUsersParts();
    void lookupErrors_data();
    void lookupErrors();
    void applicationDirectoryWithSeparators_data();
    void applicationDirectoryWithSeparators();
    void decode_data();
    void decode();
    void narrowedLookup_data();
    void narrowedLookup();
    void package_data();
    void package();

private:
    // Shared by the tests and therefore only read after initTestCase: a change made here would
    // show up in the rows that run later.
    QTemporaryDir dir_;
};

// Qt Test runs this before the other slots and skips them if it fails, so they can count on both
// data files and the settings being there.
void TestLookupTool::initTestCase()
{
    QVERIFY(dir_.isValid());
    // The rows are chosen for the output they cause: the first has quotes and a comma inside a
    // field, the second a NULL Function beside an empty mnf, the third an empty description and a
    // code that extends 1AM, the fourth the first row's code in lower case. Pinout is in the file
    // but not among the columns lookup prints.
    adb::WriteTable data{"data",
                         {"Short_description", "SMD_code", "Type", "Function", "Case", "mnf", "Pinout"},
                         {{"40V \"NPN\", 200mA", "1AM", "MMBT3904", "NPN transistor", "SOT-23", "ONS", "1"},
                          {"dual", "6W", "BAV99W", std::nullopt, "SOT-323", "", "2"},
                          {"", "1AM6", "X6", "二极管", "SOD-123", "DIO", "3"},
                          {"q", "1am", "Y", "F", "C", "M", "4"}}};
    adb::WriteTable makers{"mnf", {"mnf", "Name"}, {{"ONS", "On"}}};
    adb::WriteOptions options;
    // One options object serves both files, so a single password in settings.ini opens the two of
    // them.
    options.password = kPassword.toStdString();
    adb::Error error;
    QVERIFY2(adb::writeFile(dir_.filePath(QStringLiteral("data.kzx")).toStdString(), {data}, options, &error),
             error.message.c_str());
    QVERIFY2(
        adb::writeFile(dir_.filePath(QStringLiteral("mnf.kzx")).toStdString(), {makers}, options, &error),
        error.message.c_str());
    // Must be the password the files were written with, or the lookups below would fail to open
    // them.
    writeSettings(dir_.path(), kPassword);
}

// Each row pairs a typed text with the complete output. The first column is the rank, lower being
// better: 1 exact, 2 look-alike, 4 upside down, 5 characters left out, 6 same beginning, 7 one
// character missing. The second column says in words how the row was found.
void TestLookupTool::lookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("output");

    const QString header =
        QStringLiteral("rank,how,SMD_code,Type,Function,Case,mnf,Short_description,source\n");
    QTest::newRow("ranked best first, fields quoted, NULL empty")
        << "IAM"
        << header +
               QStringLiteral("2,\"近似字符 I→1\",\"1AM\",\"MMBT3904\",\"NPN transistor\",\"SOT-23\",\"ONS\","
                              "\"40V \"\"NPN\"\", 200mA\",\"data\"\n"
                              "2,\"近似字符 I→1\",\"1am\",\"Y\",\"F\",\"C\",\"M\",\"q\",\"data\"\n");
    QTest::newRow("exact in table order, then prefix")
        << "1AM"
        << header + QStringLiteral(
                        "1,\"完全一致\",\"1AM\",\"MMBT3904\",\"NPN transistor\",\"SOT-23\",\"ONS\","
                        "\"40V \"\"NPN\"\", 200mA\",\"data\"\n"
                        "1,\"完全一致\",\"1am\",\"Y\",\"F\",\"C\",\"M\",\"q\",\"data\"\n"
                        "6,\"代号开头相同\",\"1AM6\",\"X6\",\"二极管\",\"SOD-123\",\"DIO\",\"\",\"data\"\n");
    // M9 read from its end and turned gives 6W. In the found row the NULL Function prints as
    // nothing between two commas, while the empty mnf prints as a pair of quotes.
    QTest::newRow("upside down") << "M9"
                                 << header +
                                        QStringLiteral("4,\"倒置阅读\",\"6W\",\"BAV99W\",,\"SOT-323\",\"\","
                                                       "\"dual\",\"data\"\n");
    QTest::newRow("no rows: header only") << "ZZZ" << header;
    // The blank is part of one argument, so the tool itself has to separate 2318 from the code.
    QTest::newRow("a date code beside the code")
        << "1AM 2318"
        << header + QStringLiteral(
                        "5,\"去掉字符 2318\",\"1AM\",\"MMBT3904\",\"NPN transistor\",\"SOT-23\",\"ONS\","
                        "\"40V \"\"NPN\"\", 200mA\",\"data\"\n"
                        "5,\"去掉字符 2318\",\"1am\",\"Y\",\"F\",\"C\",\"M\",\"q\",\"data\"\n");
    QTest::newRow("a joined date word and a look-alike")
        << "IAM-2315"
        << header + QStringLiteral(
                        "5,\"去掉字符 2315，近似字符 I→1\",\"1AM\",\"MMBT3904\",\"NPN transistor\","
                        "\"SOT-23\",\"ONS\",\"40V \"\"NPN\"\", 200mA\",\"data\"\n"
                        "5,\"去掉字符 2315，近似字符 I→1\",\"1am\",\"Y\",\"F\",\"C\",\"M\",\"q\",\"data\"\n");
    QTest::newRow("upside down, A read as V")
        << "WV1"
        << header +
               QStringLiteral("4,\"倒置阅读\",\"1AM\",\"MMBT3904\",\"NPN transistor\",\"SOT-23\",\"ONS\","
                              "\"40V \"\"NPN\"\", 200mA\",\"data\"\n"
                              "4,\"倒置阅读\",\"1am\",\"Y\",\"F\",\"C\",\"M\",\"q\",\"data\"\n");
    // Putting an A after the 1 turns 1M6 into 1AM6.
    QTest::newRow("one character missing")
        << "1M6"
        << header + QStringLiteral(
                        "7,\"少一个字符\",\"1AM6\",\"X6\",\"二极管\",\"SOD-123\",\"DIO\",\"\",\"data\"\n");
    // The long text must neither fail nor find anything: success with just the header is expected.
    QTest::newRow("a pasted 100,000 characters: looked up whole") << QString(100000, u'1') << header;
}

void TestLookupTool::lookup()
{
    QFETCH(QString, typed);
    const Result result = runTool({QStringLiteral("lookup"), dir_.path(), typed});
    // Checked first, with standard error as the message, so a failing run shows the tool's own
    // words instead of a long difference in output.
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QTEST(result.out, "output");
    // A successful lookup without narrowing words must say nothing on standard error, warnings
    // included.
    QCOMPARE(result.err, QString());
}

// Goes through three states of the user's parts file: absent, holding one part, and damaged.
void TestLookupTool::lookupFindsTheUsersParts()
{
    // Without a parts file none is made: a lookup writes nothing.
    QVERIFY(runTool({QStringLiteral("lookup"), dir_.path(), QStringLiteral("1AM")}).exitCode == 0);
    // myPartsPath is given the directory with its closing slash here, as in the calls below.
    QVERIFY(!QFile::exists(myparts::myPartsPath(dir_.path() + u'/')));

    // A directory of its own keeps the added part out of the exact outputs the other tests expect
    // from dir_.
    QTemporaryDir app;
    QVERIFY(QFile::copy(dir_.filePath(QStringLiteral("data.kzx")), app.filePath(QStringLiteral("data.kzx"))));
    writeSettings(app.path(), kPassword);
    {
        // The inner block destroys the store before the tool, a separate process, opens the same
        // file.
        myparts::SqlitePartStore store(myparts::myPartsPath(app.path() + u'/'));
        myparts::Part part;
        // Lower case on purpose: the lookup of 1AM must still count it as an exact match. The
        // function and the maker stay unset and are expected to print as NULL, that is, as
        // nothing.
        part.code = QStringLiteral("1am");
        part.type = QStringLiteral("MINE");
        part.caseName = QStringLiteral("SOT-23");
        part.description = QStringLiteral("my \"own\"");
        store.add(part);
    }
    const Result result = runTool({QStringLiteral("lookup"), app.path(), QStringLiteral("1AM")});
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    QCOMPARE(result.err, QString());
    // First within its rank, marked in the last column; its empty fields NULL, as the file's.
    QCOMPARE(
        result.out,
        QStringLiteral("rank,how,SMD_code,Type,Function,Case,mnf,Short_description,source\n"
                       "1,\"完全一致\",\"1am\",\"MINE\",,\"SOT-23\",,\"my \"\"own\"\"\",\"mine\"\n"
                       "1,\"完全一致\",\"1AM\",\"MMBT3904\",\"NPN transistor\",\"SOT-23\",\"ONS\","
                       "\"40V \"\"NPN\"\", 200mA\",\"data\"\n"
                       "1,\"完全一致\",\"1am\",\"Y\",\"F\",\"C\",\"M\",\"q\",\"data\"\n"
                       "6,\"代号开头相同\",\"1AM6\",\"X6\",\"二极管\",\"SOD-123\",\"DIO\",\"\",\"data\"\n"));

    // A damaged parts file: said on stderr, left as it is, and the data file still searched.
    const QString path = myparts::myPartsPath(app.path() + u'/');
    // SQLite may keep recent changes in these side files. They belong to the old contents, so they
    // go first, leaving the tool with nothing but the damaged main file.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    QFile damaged(path);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // An SQLite database begins with a fixed header text, so a file of x alone cannot be taken for
    // one.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    const Result broken = runTool({QStringLiteral("lookup"), app.path(), QStringLiteral("6W")});
    QCOMPARE(broken.exitCode, 0);
    // The message has to name the damaged file, although the exit code stays 0.
    QVERIFY2(broken.err.contains(QStringLiteral("my-parts.sqlite")), qPrintable(broken.err));
    QVERIFY(broken.out.endsWith(QStringLiteral("\"dual\",\"data\"\n")));
    QFile kept(path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // Compared byte for byte, so neither a repair nor a new empty database in its place would
    // pass.
    QCOMPARE(kept.readAll(), QByteArray(4096, 'x'));
}

void TestLookupTool::lookupErrors_data()
{
    // {app}: a fresh application directory holding settings.ini with `settingsPassword` (none when null)
    // and, when `dataFile`, the data file.
    QTest::addColumn<QString>("settingsPassword");
    QTest::addColumn<bool>("dataFile");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("messageHas");

    const QStringList plain{"lookup", "{app}", "1AM"};
    QTest::newRow("wrong password in settings.ini") << "wrong-Кл" << true << plain << "data.kzx";
    // A null QString, unlike an empty one, means that no settings.ini is written at all.
    QTest::newRow("no settings.ini: no password") << QString() << true << plain << "data.kzx";
    QTest::newRow("no data file") << kPassword << false << plain << "data.kzx";
    // The file exists in the fresh directory, so the error must come from what it is, not from its
    // absence; the message has to name it.
    QTest::newRow("password file refused")
        << kPassword << true << plain + QStringList{"--password-file", "{app}/settings.ini"}
        << "settings.ini";
    QTest::newRow("text missing") << kPassword << true << QStringList{"lookup", "{app}"} << "lookup DIR TEXT";
}

// Builds the directory a row describes, then asks the same of every failure: exit code 1, nothing
// on standard output, and one line of error that does not contain the password.
void TestLookupTool::lookupErrors()
{
    QFETCH(QString, settingsPassword);
    QFETCH(bool, dataFile);
    QFETCH(QStringList, arguments);
    QFETCH(QString, messageHas);

    QTemporaryDir app;
    QVERIFY(app.isValid());
    if (dataFile)
        QVERIFY(
            QFile::copy(dir_.filePath(QStringLiteral("data.kzx")), app.filePath(QStringLiteral("data.kzx"))));
    if (!settingsPassword.isNull())
        writeSettings(app.path(), settingsPassword);
    // The directory's path is known only now, so the rows carry a placeholder. QFETCH made a local
    // copy, which leaves the row's own list as it was.
    arguments.replaceInStrings(QStringLiteral("{app}"), app.path());

    const Result result = runTool(arguments);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.out, QString());
    // Exactly one line break: the message is a single finished line, for the usage error too.
    QCOMPARE(result.err.count(u'\n'), 1);
    QVERIFY2(result.err.contains(messageHas), qPrintable(result.err));
    QVERIFY(!result.err.contains(kPassword));
    // This password occurs in one row only, but the check costs nothing in the others and covers a
    // failed attempt being quoted back.
    QVERIFY(!result.err.contains(QStringLiteral("wrong-Кл")));
}

// The program's search on an application directory whose name a connection string must quote.
void TestLookupTool::applicationDirectoryWithSeparators_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("separator and a known key") << "app;mode=1";
    // Left unquoted in a connection string, the part after the semicolon would read as a Password
    // entry of its own.
    QTest::newRow("separator and the password's key") << "app;Password=x";
    QTest::newRow("equals sign") << "a=b";
    // Holds both kinds of quote and a semicolon, so putting either quote around the name is not
    // enough by itself.
    QTest::newRow("quotes") << "\"q\";'s";
}

void TestLookupTool::applicationDirectoryWithSeparators()
{
    QFETCH(QString, name);
    QTemporaryDir parent;
    QVERIFY(parent.isValid());
    const QString app = parent.filePath(name);
    QVERIFY(QDir().mkdir(app));
    for (const QString &file :
         {QStringLiteral("data.kzx"), QStringLiteral("mnf.kzx"), QStringLiteral("settings.ini")})
        QVERIFY(QFile::copy(dir_.filePath(file), app + u'/' + file));

    // The same files in the plainly named directory give the reference output, so the columns need
    // not be spelled out again.
    const Result expected = runTool({QStringLiteral("lookup"), dir_.path(), QStringLiteral("1AM")});
    const Result result = runTool({QStringLiteral("lookup"), app, QStringLiteral("1AM")});
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    // Two outputs with only a header would also be equal; this makes sure that rows were found.
    QVERIFY(result.out.contains(QStringLiteral("MMBT3904")));
    QCOMPARE(result.out, expected.out);
}

void TestLookupTool::narrowedLookup_data()
{
    QTest::addColumn<QString>("typed");
    // The codes keep their CSV quotes, because the test cuts the fields out of the line without
    // decoding them.
    QTest::addColumn<QStringList>("codes"); // SMD_code of each row printed
    QTest::addColumn<QString>("said");      // on standard error
    QTest::newRow("by package alias") << "1AM to236ab" << QStringList{"\"1AM\""} << "封装 SOT-23\n";
    // Blanks around the x still make one size. SOT-23 and SOT-143 both fit it, but of the rows
    // found only the one with code 1AM has such a Case.
    QTest::newRow("by size") << "1AM 2.9 x 1.3mm" << QStringList{"\"1AM\""}
                             << "尺寸 2.9×1.3 → SOT-23, SOT-143\n";
    // The exact matches for 1am have other makers, so the row that merely begins with the code is
    // the one left.
    QTest::newRow("by maker, package and maker")
        << "1am dio sod123" << QStringList{"\"1AM6\""} << "厂家 DIO · 封装 SOD-123\n";
    // ONS still leaves the 1AM row and SOD-123 then removes it, so the message blames the second
    // word.
    QTest::newRow("the word that left no row")
        << "1AM ons SOD-123" << QStringList{}
        << "厂家 ONS · 封装 SOD-123 → “SOD-123”筛去了剩下的全部元器件\n";
    // A size that cannot be read filters nothing: the exact 1AM6 comes first, then the two shorter
    // codes, and standard error explains why the word was not used.
    QTest::newRow("a refused size") << "1AM6 -1x2" << QStringList{"\"1AM6\"", "\"1AM\"", "\"1am\""}
                                    << "尺寸 -1x2 无效：长度“-1”不是毫米数，未用于筛选\n";
}

void TestLookupTool::narrowedLookup()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QFETCH(QString, said);
    // The language is fixed because the expected sentences are Chinese.
    const Result result = runTool({QStringLiteral("lookup"), dir_.path(), typed, "--lang", "zh"});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.err, said);
    QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    // The header is printed even when no row is left; checking for it also guards the removeFirst
    // below, which needs a non-empty list.
    QVERIFY(!lines.isEmpty());
    lines.removeFirst();
    QStringList printed;
    // Takes the third field by counting commas. That holds as long as the first two fields, the
    // rank and the explanation, contain no ASCII comma.
    for (const QString &line : lines)
        printed.push_back(line.section(u',', 2, 2));
    QCOMPARE(printed, codes);
}

// Finding no package is a success with only a header; just a size that cannot be a body gives exit
// code 1, and then the list holds words the error must contain.
void TestLookupTool::package_data()
{
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("names"); // first field of each row; or the error's words
    QTest::newRow("a name") << "SOT-23" << 0 << QStringList{"SOT-23"};
    QTest::newRow("an alias, any case, no dash") << "sc76" << 0 << QStringList{"SOD-323"};
    QTest::newRow("a size, turned") << "1.3x2.9mm" << 0 << QStringList{"SOT-23", "SOT-143"};
    QTest::newRow("a size of no package") << "40x30" << 0 << QStringList{};
    QTest::newRow("an unknown name") << "SOT-99" << 0 << QStringList{};
    QTest::newRow("a size that is no body") << "0x0" << 1 << QStringList{"0x0", "0"};
}

void TestLookupTool::package()
{
    QFETCH(QString, asked);
    QFETCH(int, exitCode);
    QFETCH(QStringList, names);
    const Result result = runTool({QStringLiteral("package"), asked});
    QCOMPARE(result.exitCode, exitCode);
    if (exitCode != 0) {
        QCOMPARE(result.out, QString());
        for (const QString &word : names)
            QVERIFY2(result.err.contains(word), qPrintable(result.err));
        // The checks below read the table, which a failed run does not print.
        return;
    }
    QCOMPARE(result.err, QString());
    QStringList lines = result.out.split(u'\n', Qt::SkipEmptyParts);
    // value(0) gives an empty string for an empty list, so missing output fails the comparison
    // instead of reading past the end.
    QCOMPARE(lines.value(0), QStringLiteral("name,aliases,length_mm,width_mm,height_mm,pins,standard"));
    lines.removeFirst();
    QStringList printed;
    for (const QString &line : lines)
        printed.push_back(line.section(u',', 0, 0));
    QCOMPARE(printed, names);
    // One row is compared whole to fix the layout: the aliases are joined by semicolons, which
    // leaves the comma to the columns.
    if (asked == "SOT-23")
        QCOMPARE(lines, QStringList{"SOT-23,TO-236AB;SOT-23-3;TO-236,2.9,1.3,1,3,JEDEC TO-236AB"});
}

// Each output line is kind, value and rule, separated by tabs. One text may have several readings,
// and all of them are expected, in this order.
void TestLookupTool::decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("output");

    // 10 followed by four zeros is 100000, read in Ω, pF and µH: 100 kΩ, 100 nF and 100 mH.
    QTest::newRow("three digits: three readings")
        << "104"
        << QStringLiteral("resistor\t100 kΩ\t3位数字代码\ncapacitor\t100 nF\t3位数字代码\ninductor\t100 "
                          "mH\t3位数字代码\n");
    // With R as the decimal point this is 47. In EIA-96 the number 47 stands for 301 and R for a
    // factor of 0.01, which gives 3.01 Ω.
    QTest::newRow("readings by two rules, one a line")
        << "47R"
        << QStringLiteral("resistor\t47 Ω\tR/K/M小数点代码\ninductor\t47 µH\tR/K/M小数点代码\n"
                          "resistor\t3.01 Ω\tEIA-96代码\n");
    // EIA-96 reads 01 as 100 and R as 0.01, so it arrives at 1 Ω again; only the first rule's line
    // is printed.
    QTest::newRow("the same reading by two rules: once")
        << "01R" << QStringLiteral("resistor\t1 Ω\tR/K/M小数点代码\ninductor\t1 µH\tR/K/M小数点代码\n");
    QTest::newRow("capacitor letter") << "4n7" << QStringLiteral("capacitor\t4.7 nF\tp/n/µ小数点代码\n");
    // 68 stands for 499 and X for a factor of 0.1.
    QTest::newRow("EIA-96") << "68X" << QStringLiteral("resistor\t49.9 Ω\tEIA-96代码\n");
    // Either 10 with three zeros in pF, with K as the ±10% tolerance, or 103 with K as kilo.
    QTest::newRow("a capacitor code with its tolerance: every reading")
        << "103K"
        << QStringLiteral("capacitor\t10 nF ±10%\t3位数字加容差字母\nresistor\t103 kΩ\tR/K/M小数点代码\n");
    QTest::newRow("a decimal point and a unit letter")
        << "4.7k" << QStringLiteral("resistor\t4.7 kΩ\t小数点加单位字母\n");
    QTest::newRow("no value code: nothing") << "1AM" << QString();
}

void TestLookupTool::decode()
{
    QFETCH(QString, text);
    const Result result = runTool({QStringLiteral("decode"), text});
    // Holds for a text without any reading too: empty output is not an error.
    QCOMPARE(result.exitCode, 0);
    QTEST(result.out, "output");
    QCOMPARE(result.err, QString());
}

QTEST_GUILESS_MAIN(TestLookupTool)
#include "tst_lookup_tool.moc"
