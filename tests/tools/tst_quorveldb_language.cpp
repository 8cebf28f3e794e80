// quorvel-db speaks one language a run, on stdout and stderr alike: Chinese under a Chinese locale, English
// under any other, --lang deciding over both; machine-readable fields (decode's kind) stay.
#include "ToolTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tooltest;

// initTestCase packs one small file without a password, and each row runs the tool on it under its
// own locale. Both streams are compared in full, so a sentence in the wrong language on either one
// fails the row.
class TestQuorvelDbLanguage : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void oneLanguage_data();
    void oneLanguage();

private:
    QTemporaryDir dir_;
};

void TestQuorvelDbLanguage::initTestCase()
{
    QVERIFY(dir_.isValid());
    writeFile(dir_.filePath("in.csv"), "Code\n\"1AM\"\n");
    const Run run = runTool({"pack", dir_.filePath("t.kzx"), "data", dir_.filePath("in.csv")});
    QVERIFY2(run.exitCode == 0, run.err.constData());
}

void TestQuorvelDbLanguage::oneLanguage_data()
{
    // {dir}: a directory holding t.kzx (table "data", column "Code") and no data.kzx.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    // 103 means 10 followed by three zeros in the base unit of each kind: 10 000 Ω is 10 kΩ, 10
    // 000 pF is 10 nF and 10 000 µH is 10 mH. The first field is the same in both languages, and
    // only the last one is translated.
    const QString decodedZh =
        "resistor\t10 kΩ\t3位数字代码\ncapacitor\t10 nF\t3位数字代码\ninductor\t10 mH\t3位数字代码\n";
    const QString decodedEn =
        "resistor\t10 kΩ\t3-digit code\ncapacitor\t10 nF\t3-digit code\ninductor\t10 mH\t3-digit code\n";
    QTest::newRow("decode, Chinese locale")
        << "zh_CN.UTF-8" << QStringList{"decode", "103"} << decodedZh << "";
    QTest::newRow("decode, C locale") << "C.UTF-8" << QStringList{"decode", "103"} << decodedEn << "";
    // Here --lang comes before the command with its value as a separate argument; the next row
    // puts it last and joins the value with an equals sign. Both forms must win over the locale.
    QTest::newRow("--lang en over a Chinese locale")
        << "zh_CN.UTF-8" << QStringList{"--lang", "en", "decode", "103"} << decodedEn << "";
    QTest::newRow("--lang=zh over an English locale, after the command")
        << "en_US.UTF-8" << QStringList{"decode", "103", "--lang=zh"} << decodedZh << "";

    QTest::newRow("missing file, Chinese") << "zh_CN.UTF-8" << QStringList{"tables", "{dir}/none.kzx"} << ""
                                           << "quorvel-db: 无法打开数据文件“{dir}/none.kzx”：文件不存在。\n";
    QTest::newRow("missing file, English")
        << "C.UTF-8" << QStringList{"tables", "{dir}/none.kzx"} << ""
        << "quorvel-db: Cannot open the data file “{dir}/none.kzx”: the file does not exist.\n";
    // Any Chinese locale gives the same text, so zh_TW expects the simplified characters that
    // zh_CN gets.
    QTest::newRow("missing column, Chinese")
        << "zh_TW.UTF-8" << QStringList{"query", "{dir}/t.kzx", "data", "Nope", "1%"} << ""
        << "quorvel-db: 数据文件“{dir}/t.kzx”的表“data”中没有名为“Nope”的列。\n";
    // A locale that is neither Chinese nor English falls back to English.
    QTest::newRow("missing column, English")
        << "de_DE.UTF-8" << QStringList{"query", "{dir}/t.kzx", "data", "Nope", "1%"} << ""
        << "quorvel-db: The table “data” of the data file “{dir}/t.kzx” has no column named “Nope”.\n";
    QTest::newRow("lookup without data file, Chinese")
        << "zh_CN.UTF-8" << QStringList{"lookup", "{dir}", "1AM"} << ""
        << "quorvel-db: 无法打开数据文件“{dir}/data.kzx”：文件不存在。\n";
    QTest::newRow("usage, Chinese") << "zh_SG.UTF-8" << QStringList{"export", "{dir}/t.kzx"} << ""
                                    << "quorvel-db: 用法：quorvel-db export FILE TABLE\n";
    QTest::newRow("usage, English") << "C" << QStringList{"export", "{dir}/t.kzx"} << ""
                                    << "quorvel-db: usage: quorvel-db export FILE TABLE\n";
    QTest::newRow("unknown option, Chinese")
        << "zh_CN.UTF-8" << QStringList{"tables", "{dir}/t.kzx", "--fast"} << ""
        << "quorvel-db: tables 没有选项 --fast\n";
    // The language asked for cannot be used, so the complaint about it follows the locale.
    QTest::newRow("unknown language, in the locale's")
        << "zh_CN.UTF-8" << QStringList{"--lang", "de", "decode", "103"} << ""
        << "quorvel-db: --lang 只能是 zh 或 en，不能是“de”\n";
}

void TestQuorvelDbLanguage::oneLanguage()
{
    QFETCH(QString, locale);
    QFETCH(QStringList, arguments);
    QFETCH(QString, out);
    QFETCH(QString, err);
    // Messages name the full path, so the expected texts need the same replacement as the
    // arguments.
    for (QString *text : {&out, &err})
        text->replace("{dir}", dir_.path());
    for (QString &argument : arguments)
        argument.replace("{dir}", dir_.path());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES take precedence over LANG; if either were inherited from the machine
    // running the test, the row's locale would have no effect.
    environment.remove("LC_ALL");
    environment.remove("LC_MESSAGES");
    // Keeps a password set on the machine running the test from reaching the tool.
    environment.remove("QUORVEL_DB_PASSWORD");
    environment.insert("LANG", locale);
    const Run run = runProgram(QStringLiteral(QUORVEL_DB_EXE), arguments, environment);
    // The texts are compared before the exit status, so a failing row shows what the tool said.
    QCOMPARE(QString::fromUtf8(run.err), err);
    QCOMPARE(QString::fromUtf8(run.out), out);
    // The status follows from the row: nothing expected on stderr means 0, a message means 1.
    QCOMPARE(run.exitCode, err.isEmpty() ? 0 : 1);
}

QTEST_GUILESS_MAIN(TestQuorvelDbLanguage)
#include "tst_quorveldb_language.moc"
