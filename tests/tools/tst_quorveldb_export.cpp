// quorvel-db export of tables whose columns hold raw bytes (binary, OLE): the CSV stays valid UTF-8 with
// those values left empty, standard error names the columns once, and the exit status stays 0. The real
// files' catalog tables have such columns; their user tables, which have none, say nothing on stderr.
#include "ToolTestSupport.h"

#include <QStringDecoder>
#include <QTest>

#include <algorithm>

using namespace tooltest;

class TestQuorvelDbExport : public QObject
{
    Q_OBJECT

private slots:
    void rawColumnsAreLeftEmpty_data();
    void rawColumnsAreLeftEmpty();
};

void TestQuorvelDbExport::rawColumnsAreLeftEmpty_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("leftOut"); // none: nothing on stderr

    for (const char *file :
         {"mdbreader__V1997_test.mdb", "mdbreader__V2003_test.mdb", "mdbreader__V2010_test.accdb"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1: catalog, binary and OLE columns").arg(file)))
            << QString::fromLatin1(file) << "MSysObjects" << QStringList{"Owner", "LvProp"};
        QTest::newRow(qPrintable(QStringLiteral("%1: a table of numbers and text").arg(file)))
            << QString::fromLatin1(file) << "Table1" << QStringList{};
    }
}

void TestQuorvelDbExport::rawColumnsAreLeftEmpty()
{
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QStringList, leftOut);

    const Run run = runTool({"export", QStringLiteral(QUORVEL_SHARED_TESTDATA "/") + file, table});
    QVERIFY(!run.crashed);
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY2(!run.out.contains('\0'), "a NUL byte in the CSV");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(run.out);
    QVERIFY2(!utf8.hasError(), "the CSV is not valid UTF-8");
    QString error;
    const auto csv = readCsv(run.out, &error);
    QVERIFY2(csv, qPrintable(error));
    QVERIFY(!csv->rows.empty());

    if (leftOut.isEmpty()) {
        QCOMPARE(run.err, QByteArray());
        return;
    }
    QVERIFY2(run.err.startsWith("quorvel-db: ") && run.err.count('\n') == 1, run.err.constData());
    for (const QString &column : leftOut) {
        QVERIFY2(run.err.contains('"' + column.toUtf8() + '"'), run.err.constData());
        const auto at = std::find(csv->columns.begin(), csv->columns.end(), column.toStdString());
        QVERIFY2(at != csv->columns.end(), qPrintable(column));
        const size_t c = size_t(at - csv->columns.begin());
        for (const auto &row : csv->rows)
            QVERIFY2(!row[c], qPrintable(QStringLiteral("a value in %1").arg(column)));
    }
    // The other columns are kept.
    QVERIFY2(!run.err.contains("\"Name\""), run.err.constData());
    QVERIFY(text.contains(QLatin1String("\"Tables\"")));
}

QTEST_GUILESS_MAIN(TestQuorvelDbExport)
#include "tst_quorveldb_export.moc"
