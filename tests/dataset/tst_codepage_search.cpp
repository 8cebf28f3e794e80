// Searching an Access 97 (Jet3) data file kept in a double-byte code page, as the program does: a data
// set with a connection string and a LIKE statement finds the row by its Chinese, Japanese or Korean type.
#include "../support/Jet3CodePageFixture.h"
#include "dataset/ConnectionString.h"
#include "dataset/DataSet.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The view carries its own length and need not end in a NUL, so the size goes along with the
// pointer. The sample texts become QString here to compare with what a field returns.
QString utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

} // namespace

// All tests share one directory that initTestCase() fills once with one file per sample; after
// that they only read it, so their order does not matter.
class TestCodePageSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // An empty result means the source file could not be had. QSKIP inside initTestCase()
        // skips every test of the class, while a failure in the loop below fails the run.
        const std::vector<uint8_t> jet3 =
            jet3fixture::readFile(QUORVEL_SHARED_TESTDATA "/mdbreader__V1997_test.mdb");
        if (jet3.empty())
            QSKIP("the shared Jet3 file is not there");
        for (const jet3fixture::Sample &sample : jet3fixture::samples) {
            const std::vector<uint8_t> bytes = jet3fixture::derive(jet3, sample);
            QVERIFY(!bytes.empty());
            QFile file(dir_.filePath(fileName(sample.codePage)));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The written count is checked so that a short write cannot leave a cut-off database
            // behind. The QFile closes, and so flushes, at the end of each turn, before a test
            // opens the file.
            QCOMPARE(file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size())),
                     qint64(bytes.size()));
        }
    }

    void searchFindsTheRow_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("rows");
        QTest::newRow("Simplified Chinese type, contained") << 936 << "元件表"
                                                            << "%三极管%" << 1;
        QTest::newRow("Simplified Chinese type, whole value") << 936 << "元件表"
                                                              << "三极管NPN" << 1;
        // Without a % the pattern must cover the whole value: 三极管 leaves NPN over, so nothing is
        // found.
        QTest::newRow("Simplified Chinese type alone is not the whole value") << 936 << "元件表"
                                                                              << "三极管" << 0;
        // The _ stands for one character, not one byte: 极 takes two bytes in code page 936, and %
        // then takes NPN.
        QTest::newRow("Simplified Chinese, one character for _") << 936 << "元件表"
                                                                 << "三_管%" << 1;
        QTest::newRow("Simplified Chinese, Latin letters in any case") << 936 << "元件表"
                                                                       << "%管npn" << 1;
        QTest::newRow("a character the value does not hold") << 936 << "元件表"
                                                             << "%晶体管%" << 0;
        QTest::newRow("Traditional Chinese type") << 950 << "零件表"
                                                  << "%電晶體%" << 1;
        QTest::newRow("Simplified characters do not find Traditional ones") << 950 << "零件表"
                                                                            << "%电晶体%" << 0;
        QTest::newRow("Japanese type") << 932 << "部品表"
                                       << "抵抗器%" << 1;
        QTest::newRow("Korean type") << 949 << "부품표"
                                     << "%저항기%" << 1;
    }

    void searchFindsTheRow()
    {
        QFETCH(int, codePage);
        QFETCH(QString, table);
        QFETCH(QString, pattern);
        QFETCH(int, rows);
        const jet3fixture::Sample &sample = sampleFor(codePage);
        DataSet qry1;
        qry1.setConnectionString(Make_connection_string(dir_.path() + u'/', fileName(codePage), QString()));
        qry1.clearSql();
        // Only the table name goes into the text, in brackets; the pattern is bound to :type, and
        // must be before Open().
        qry1.addSql(QStringLiteral("select * from [%1] where B like :type").arg(table));
        qry1.parameter(QStringLiteral("type")) = pattern;
        qry1.Open();
        QCOMPARE(qry1.RecordCount(), rows);
        // An empty result has no current row, so there are no fields to compare.
        if (rows == 0)
            return;
        QCOMPARE(qry1.FieldByName(QStringLiteral("b")).AsString(), utf8(sample.mixed.utf8));
        QCOMPARE(qry1.FieldByName(QStringLiteral("A")).AsString(), utf8(sample.cut.utf8));
        QCOMPARE(qry1.FieldByName(QStringLiteral("D")).AsString(), QStringLiteral("222"));
    }

    void wholeTableByItsName()
    {
        // The file's table has two rows and the first holds a plain b, so the searches above pick
        // out the other one.
        DataSet qry1;
        qry1.setConnectionString(Make_connection_string(dir_.path() + u'/', fileName(936), QString()));
        qry1.setSql(QStringLiteral("select * from [元件表] "));
        qry1.Open();
        QCOMPARE(qry1.RecordCount(), 2);
        QCOMPARE(qry1.FieldByName(QStringLiteral("B")).AsString(), QStringLiteral("b"));
    }

private:
    static QString fileName(int codePage) { return QStringLiteral("cp%1.mdb").arg(codePage); }
    // The loop variable is a reference, so what is returned is the entry of the samples table
    // itself and not a local copy. qFatal() does not return, which is why no value follows it.
    static const jet3fixture::Sample &sampleFor(int codePage)
    {
        for (const jet3fixture::Sample &sample : jet3fixture::samples) {
            if (sample.codePage == codePage)
                return sample;
        }
        qFatal("no sample for code page %d", codePage);
    }

    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestCodePageSearch)
#include "tst_codepage_search.moc"
