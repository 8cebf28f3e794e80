// Words after the code in the smart search, on a data set over a file made by our writer: packages by name
// and alias, measured sizes, makers by the details panel's rules, words combined, what lbl16 is told, the
// word that left no row, refused sizes, and texts of many words.
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"
#include "lookup/Narrowing.h"

#include "access/writer/AccessWriter.h"

#include <QTemporaryDir>
#include <QTest>

// Searches a small data file with a code followed by further words and checks which rows are left
// and what the summary says about each word. initTestCase writes the file once; each test then
// opens data sets of its own on it, so a search in one does not disturb another.
// narrowedSmartSearch both returns the hits and leaves the data set holding them, and the tests
// rely on the two agreeing.
class TestNarrowing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void narrowed_data();
    void narrowed();
    void manyWords_data();
    void manyWords();

private:
    QString connection() const { return Make_connection_string(dir_.path() + u'/', "data.kzx", {}); }
    QTemporaryDir dir_;
};

// Writes eight rows without a password. They are numbered through Type, T0 to T7 in table order,
// so that the expectations can name a row although most codes are equal.
void TestNarrowing::initTestCase()
{
    QVERIFY(dir_.isValid());
    adb::WriteTable table{"data", {"SMD_code", "Type", "Case", "mnf"}, {}};
    // Code, Case and maker; Type is put in between when the rows are added below. The leading
    // blank in " ON" and the two names in the ROHM row are deliberate, since maker words must
    // match them.
    const char *const rows[][3] = {
        {"1A", "SOT-23", "NXP"},
        {"1A", "SOD-323", "DIO"},
        {"1A", "SOT-89", "ON"},
        {"1A", "TO-236AB", " ON"},
        {"1A", "SC-76", "ROHM,Rohm Semiconductor"},
        {"1A", "SOT-143", "NXP"},
        {"1AM", "SOT-23", "NXP"},
        {"1A", "XYZ-9", "DIO"},
    };
    int type = 0;
    for (const auto &row : rows)
        table.rows.push_back({row[0], "T" + std::to_string(type++), row[1], row[2]});
    adb::Error error;
    QVERIFY2(adb::writeFile(dir_.filePath("data.kzx").toStdString(), {table}, {}, &error),
             error.message.c_str());
}

void TestNarrowing::narrowed_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("types"); // of the rows found, in their order
    QTest::addColumn<QString>("summary");
    // T3 has TO-236AB, another name of SOT-23. T6 has code 1AM, which only begins with 1A, so it
    // comes after the exact matches.
    const QStringList sot23{"T0", "T3", "T6"};
    // The size also fits SOT-143, which adds T5.
    const QStringList bySize{"T0", "T3", "T5", "T6"};
    const QString sizeSummary = "尺寸 2.9×1.3 → SOT-23, SOT-143";
    QTest::newRow("package, its alias in the data too") << "1A SOT-23" << sot23 << "封装 SOT-23";
    QTest::newRow("package in lower case without the dash") << "1a sot23" << sot23 << "封装 SOT-23";
    QTest::newRow("package by its JEDEC name") << "1A to-236ab" << sot23 << "封装 SOT-23";
    QTest::newRow("package by its EIAJ name") << "1A SC-76" << QStringList{"T1", "T4"} << "封装 SOD-323";
    // The word is accepted because a row of the file has this Case, though the package table does
    // not know it. The summary keeps it as typed.
    QTest::newRow("a Case of the data outside the table") << "1A xyz-9" << QStringList{"T7"} << "封装 xyz-9";
    QTest::newRow("size") << "1A 2.9x1.3" << bySize << sizeSummary;
    QTest::newRow("size in words, decimal commas") << "1A 2,9 × 1,3 mm" << bySize << sizeSummary;
    QTest::newRow("size with a star, turned") << "1A 1.3*2.9" << bySize << "尺寸 1.3×2.9 → SOT-23, SOT-143";
    QTest::newRow("maker") << "1A nxp" << QStringList{"T0", "T5", "T6"} << "厂家 NXP";
    QTest::newRow("maker stored with a blank before it") << "1A on" << QStringList{"T2", "T3"} << "厂家 ON";
    QTest::newRow("maker by its abbreviation") << "1A rohm" << QStringList{"T4"} << "厂家 ROHM";
    QTest::newRow("package and maker, either order")
        << "1A nxp SOT-23" << QStringList{"T0", "T6"} << "厂家 NXP · 封装 SOT-23";
    // The summary names the words in the order typed: here the size first, in the row above the
    // maker first.
    QTest::newRow("size and maker") << "1A 2.9x1.3 NXP" << QStringList{"T0", "T5", "T6"}
                                    << sizeSummary + " · 厂家 NXP";
    QTest::newRow("the word that left no row")
        << "1A nxp SOT-89" << QStringList{} << "厂家 NXP · 封装 SOT-89 → “SOT-89”筛去了剩下的全部元器件";
    QTest::newRow("a size of no package")
        << "1A 40x30" << QStringList{} << "尺寸 40×30 → 没有这样大小的封装 → “40x30”筛去了剩下的全部元器件";
    // The code alone finds nothing, so there was no row for SOT-23 to remove and the summary does
    // not blame it.
    QTest::newRow("a code found nowhere names no word") << "ZZZZ SOT-23" << QStringList{} << "封装 SOT-23";
    // Nothing is filtered, so all eight rows appear, T7 before T6 because exact codes precede
    // those that only begin with 1A.
    QTest::newRow("refused size: zero")
        << "1A 0x0" << QStringList{"T0", "T1", "T2", "T3", "T4", "T5", "T7", "T6"}
        << "尺寸 0x0 无效：长度必须大于 0，未用于筛选";
    QTest::newRow("refused size: no width, beside a package")
        << "1A 2.9x SOT-23" << sot23 << "尺寸 2.9x 无效：缺少宽度，未用于筛选 · 封装 SOT-23";
    QTest::newRow("refused size: an exponent")
        << "1A 1e308x1" << QStringList{"T0", "T1", "T2", "T3", "T4", "T5", "T7", "T6"}
        << "尺寸 1e308x1 无效：长度“1e308”不是毫米数，未用于筛选";
    // 2318 is left out as a date by the search itself. It is no narrowing word, so the summary
    // stays empty.
    QTest::newRow("a date word keeps its meaning") << "1AM 2318" << QStringList{"T6"} << "";
}

void TestNarrowing::narrowed()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, types);
    QFETCH(QString, summary);
    DataSet set;
    set.setConnectionString(connection());
    const NarrowedSearch result = narrowedSmartSearch(set, typed);
    QCOMPARE(result.summary, summary);
    // The data set must hold the hits and nothing else, as the loop below reads the rows from it
    // and not from the result.
    QCOMPARE(set.RecordCount(), int(result.hits.size()));
    QStringList shown;
    for (int row = 0; row < set.RecordCount(); ++row) {
        set.moveTo(row);
        shown.push_back(set.FieldByName("Type").AsString());
    }
    QCOMPARE(shown, types);
}

void TestNarrowing::manyWords_data()
{
    // The word is repeated many times after the code. An empty summaryStart marks words that must
    // not narrow at all.
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("summaryStart");
    QTest::newRow("unknown words: the smart search as without narrowing") << "qqq"
                                                                          << "";
    QTest::newRow("refused sizes") << "0x0"
                                   << "尺寸 0x0 无效";
    QTest::newRow("makers") << "nxp"
                            << "厂家 NXP";
}

void TestNarrowing::manyWords()
{
    QFETCH(QString, word);
    QFETCH(QString, summaryStart);
    // Both counts lie well above the 16 words that are used for filtering, so the limit applies in
    // each run.
    for (const int count : {100, 10000}) {
        const QString typed = "1A " + QStringList(count, word).join(u' ');
        DataSet plain;
        plain.setConnectionString(connection());
        // The plain search on the same text, in a data set of its own, gives the number to compare
        // with.
        const size_t unnarrowed = smartSearch(plain, typed).size();
        DataSet set;
        set.setConnectionString(connection());
        const NarrowedSearch result = narrowedSmartSearch(set, typed);
        QVERIFY(summaryStart.isEmpty() ? result.summary.isEmpty() : result.summary.startsWith(summaryStart));
        // The summary has to stay short however many words were typed; listing 10000 of them would
        // go far beyond this.
        QVERIFY2(result.summary.size() < 400, qPrintable(result.summary));
        if (summaryStart.isEmpty()) {
            QCOMPARE(result.hits.size(), unnarrowed);
        } else {
            QVERIFY(result.summary.contains("另 "));
            // The user must be told that only the first 16 words filter.
            QVERIFY(result.summary.contains("只有前 16 个词用于筛选"));
        }
        // What is left after the first words is one long text: looked up whole and by its start only.
        QVERIFY(result.hits.size() <= unnarrowed + 8);
    }
}

QTEST_GUILESS_MAIN(TestNarrowing)
#include "tst_narrowing.moc"
