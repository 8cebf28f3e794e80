/*
 * Writes a Freeinfo.ini into a temporary directory, lets Read_info fill a ProgramState from it and
 * compares the fields. init points the application directory at a new temporary directory,
 * writeInfo puts the file there and cleanup undoes both, so a test has to write its file before it
 * calls Read_info. fullFile gives each key a value of its own, and verifyFirstFifteen checks what
 * is read before the time. A bad OPEN_URL_TIME throws ConvertError, but only once the other fields
 * are set.
 */
#include "notices/InfoFile.h"

#include "common/AppDir.h"
#include "common/ProgramState.h"
#include "platform/StrToInt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

namespace {

// Every key with a value that names it, so a value read into the wrong place shows.
QByteArray fullFile(const QByteArray &openUrlTime)
{
    QByteArray text = "[EXEFILE]\r\nFREE_VER=1.1.0.12\r\nFREE_FILEPATH=http://dl.example/q.zip\r\n"
                      "[DBFILE]\r\nDB_VER=db-7\r\nDB_FILEPATH=http://dl.example/db.zip\r\n[OTHERS]\r\n";
    // The first notice's keys carry no digit, so they stand outside the loop: AD_STRING fills
    // notices[0], AD_STRING3 fills notices[3].
    text += "AD_STRING=notice 0\r\nURL_STRING=http://n0.example/\r\n";
    for (int n = 1; n <= 4; ++n)
        text += "AD_STRING" + QByteArray::number(n) + "=notice " + QByteArray::number(n) + "\r\nURL_STRING" +
                QByteArray::number(n) + "=http://n" + QByteArray::number(n) + ".example/\r\n";
    text += "OPEN_NOW=http://now.example/\r\n";
    // A null array leaves the key out, while an empty one that is not null writes the key with
    // nothing after the equals sign. The rows "missing" and "empty" rely on this difference.
    if (!openUrlTime.isNull())
        text += "OPEN_URL_TIME=" + openUrlTime + "\r\n";
    return text;
}

} // namespace

class TestReadInfo : public QObject
{
    Q_OBJECT

    ProgramState state;

    QTemporaryDir *dir = nullptr;

    // The file closes when it goes out of scope, so the bytes are on disk before Read_info runs.
    void writeInfo(const QByteArray &bytes)
    {
        QFile file(dir->filePath("Freeinfo.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Four program and data values, a text and a link for each of five notices, and the page from
    // OPEN_NOW make fifteen. The time is left to the callers, which expect different results for
    // it.
    void verifyFirstFifteen() const
    {
        QCOMPARE(state.announcedVersion, QStringLiteral("1.1.0.12"));
        QCOMPARE(state.announcedDownload, QStringLiteral("http://dl.example/q.zip"));
        QCOMPARE(state.dataVersion, QStringLiteral("db-7"));
        QCOMPARE(state.dataDownload, QStringLiteral("http://dl.example/db.zip"));
        for (size_t n = 0; n < 5; ++n) {
            QCOMPARE(state.notices[n].text, QStringLiteral("notice %1").arg(n));
            QCOMPARE(state.notices[n].link, QStringLiteral("http://n%1.example/").arg(n));
        }
        QCOMPARE(state.timedPage, QStringLiteral("http://now.example/"));
    }

private slots:
    void init()
    {
        // Qt Test runs init before each data row on the same object, so values from the previous
        // row would otherwise remain.
        state = {};
        dir = new QTemporaryDir;
        QVERIFY(dir->isValid());
        setApplicationDirectory(dir->path());
    }
    void cleanup()
    {
        setApplicationDirectory({});
        delete dir;
        state = {};
    }

    void readsEveryKey()
    {
        writeInfo(fullFile("3"));
        Read_info(state);
        verifyFirstFifteen();
        QCOMPARE(state.timedPageTicks, 150);
        QCOMPARE(state.appDir, dir->path() + '/');
    }

    // Ticks are the written number times 50, held within the range of int: 42949672 gives
    // 2147483600, which fits, while 42949673 would give 2147483650 and is clamped to 2147483647.
    void openUrlTimeToTicks_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<int>("ticks");
        QTest::newRow("blanks before dropped") << QByteArray("   30") << 1500;
        QTest::newRow("quoted") << QByteArray("\"30\"") << 1500;
        QTest::newRow("zero") << QByteArray("0") << 0;
        QTest::newRow("negative") << QByteArray("-5") << -250;
        // The dollar sign marks hexadecimal: 1F is 31, so 1550 ticks.
        QTest::newRow("hexadecimal") << QByteArray("$1F") << 31 * 50;
        QTest::newRow("largest that fits") << QByteArray("42949672") << 42949672 * 50;
        QTest::newRow("product clamped to the largest")
            << QByteArray("42949673") << std::numeric_limits<int>::max();
        // This is still a valid int, so only the product is clamped; one more is a conversion
        // error, tested below.
        QTest::newRow("largest number clamped")
            << QByteArray("2147483647") << std::numeric_limits<int>::max();
        QTest::newRow("product clamped to the smallest")
            << QByteArray("-42949673") << std::numeric_limits<int>::min();
    }
    void openUrlTimeToTicks()
    {
        QFETCH(QByteArray, written);
        QFETCH(int, ticks);
        writeInfo(fullFile(written));
        Read_info(state);
        QCOMPARE(state.timedPageTicks, ticks);
    }

    void badOpenUrlTimeEscapesAfterTheRest_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << "'' is not a valid integer value";
        QTest::newRow("empty") << QByteArray("") << "'' is not a valid integer value";
        QTest::newRow("unit after the number") << QByteArray("30s") << "'30s' is not a valid integer value";
        QTest::newRow("fraction") << QByteArray("3.5") << "'3.5' is not a valid integer value";
        QTest::newRow("out of range")
            << QByteArray("2147483648") << "'2147483648' is not a valid integer value";
    }
    void badOpenUrlTimeEscapesAfterTheRest()
    {
        QFETCH(QByteArray, written);
        QFETCH(QString, message);
        // A known value, which must still be there after the failed conversion.
        state.timedPageTicks = 0;
        writeInfo(fullFile(written));
        try {
            Read_info(state);
            QFAIL("no conversion error");
        } catch (const ConvertError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        verifyFirstFifteen();
        QCOMPARE(state.timedPageTicks, 0);
    }

    void missingFileReadsEmptyThenFails()
    {
        // An absent key has to overwrite this with an empty string, not leave it.
        state.announcedVersion = "stale";
        QVERIFY_THROWS_EXCEPTION(ConvertError, Read_info(state));
        QCOMPARE(state.announcedVersion, QString());
        QCOMPARE(state.notices[3].text, QString());
        QCOMPARE(state.timedPage, QString());
        QCOMPARE(state.appDir, dir->path() + '/');
    }

    void readOnlyApplicationDirectoryReadsTheUsersCopy()
    {
        const QByteArray savedDataHome = qgetenv("XDG_DATA_HOME");
        // Remembered apart from the value, because an unset variable and an empty one read alike.
        const bool hadDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", dir->filePath("data").toUtf8());
        setReadOnlyCheck([](const QString &) { return true; });
        // A file in the application directory too: never read while that directory is read-only.
        writeInfo("[EXEFILE]\r\nFREE_VER=shipped\r\n[OTHERS]\r\nOPEN_URL_TIME=1\r\n");
        QVERIFY(QDir().mkpath(dir->filePath("data/quorvel")));
        QFile users(dir->filePath("data/quorvel/Freeinfo.ini"));
        QVERIFY(users.open(QIODevice::WriteOnly));
        users.write(fullFile("4"));
        // Closed by hand, since the object outlives the call to Read_info and its buffer must be
        // written first.
        users.close();

        Read_info(state);
        // Undone before the comparisons, because a failing one returns at once.
        setReadOnlyCheck({});
        if (hadDataHome)
            qputenv("XDG_DATA_HOME", savedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
        verifyFirstFifteen();
        QCOMPARE(state.timedPageTicks, 200);
        QCOMPARE(state.appDir, dir->path() + '/'); // everything else still reads from here
    }

    void namesInAnyCaseAndLongNotices()
    {
        const QByteArray longText(3000, 'n');
        writeInfo("[others]\nad_string3=" + longText +
                  "\nopen_now=http://now.example/\nOpen_Url_Time=2\n"
                  "[ExeFile]\nfree_ver= \" 1.1.0.11 \"\n");
        Read_info(state);
        // The 3000 characters are cut to 2047.
        QCOMPARE(state.notices[3].text, QString(2047, 'n'));
        QCOMPARE(state.timedPage, QStringLiteral("http://now.example/"));
        QCOMPARE(state.timedPageTicks, 100);
        // Unquoted blanks before the value are dropped and the quotes removed, but blanks inside
        // the quotes stay.
        QCOMPARE(state.announcedVersion, QStringLiteral(" 1.1.0.11 "));
        QCOMPARE(state.dataVersion, QString()); // keys 3 and 4 may be missing
    }
};

QTEST_GUILESS_MAIN(TestReadInfo)
#include "tst_readinfo.moc"
