// quorvel-db on Access 97 (Jet3) files kept in a code page: the double-byte ones list and export their
// text in UTF-8 and say nothing more; a code page the reader does not know gives exactly what
// Windows-1252 gives.
#include "../support/Jet3CodePageFixture.h"
#include "ToolTestSupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tooltest;

namespace {

// The explicit size keeps zero bytes inside the file, and QByteArray copies the data, so the
// result stays valid after a temporary vector passed in is gone.
QByteArray bytesOf(const std::vector<uint8_t> &file)
{
    return QByteArray(reinterpret_cast<const char *>(file.data()), qsizetype(file.size()));
}

} // namespace

// The shared Jet3 file is read once into jet3_; each test makes a changed version of it, writes
// that into dir_ and checks what the tool prints for it.
class TestQuorvelDbCodePages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        jet3_ = jet3fixture::readFile(QUORVEL_SHARED_TESTDATA "/mdbreader__V1997_test.mdb");
        // An empty vector stands for a file that could not be read. QSKIP inside initTestCase
        // skips every test of the class instead of failing it.
        if (jet3_.empty())
            QSKIP("the shared Jet3 file is not there");
    }

    void doubleByteTextListsAndExports_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<QByteArray>("secondRow");
        // The first value is an index into jet3fixture::samples, so reordering that array changes
        // which file a row tests. The expected first field is three whole characters followed by
        // U+FFFD, the replacement character.
        QTest::newRow("Simplified Chinese (936)")
            << 0
            << QByteArray(
                   "\"贴片元\uFFFD\",\"三极管NPN\",2,222,333333333,444.555,\"09/21/74 00:00:00\",3.5000,1\n");
        QTest::newRow("Korean (949)")
            << 3
            << QByteArray(
                   "\"똠방각\uFFFD\",\"저항기10K\",2,222,333333333,444.555,\"09/21/74 00:00:00\",3.5000,1\n");
    }

    void doubleByteTextListsAndExports()
    {
        QFETCH(int, sample);
        QFETCH(QByteArray, secondRow);
        const jet3fixture::Sample &s = jet3fixture::samples[sample];
        const QString file = dir_.filePath(QStringLiteral("cp%1.mdb").arg(s.codePage));
        writeFile(file, bytesOf(jet3fixture::derive(jet3_, s)));
        const QByteArray table(s.table.utf8.data(), qsizetype(s.table.utf8.size()));

        const Run listed = runTool({QStringLiteral("tables"), file});
        QCOMPARE(listed.exitCode, 0);
        // Only the first table has a name in the code page; the other three keep their ASCII
        // names.
        QCOMPARE(listed.out, table + "\nTable2\nTable3\nTable4\n");
        QCOMPARE(listed.err, QByteArray());

        const Run exported = runTool({QStringLiteral("export"), file, QString::fromUtf8(table)});
        QCOMPARE(exported.exitCode, 0);
        // The header and first row are plain ASCII and the same for both samples, so only the
        // second row comes from the data.
        QCOMPARE(exported.out,
                 "A,B,C,D,E,F,G,H,I\n\"a\",\"b\",0,0,0,0,\"12/12/81 00:00:00\",0.0000,0\n" + secondRow);
        QCOMPARE(exported.err, QByteArray());
    }

    void unknownCodePageSaysWhatWindows1252Says_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QString>("command");
        for (int codePage : {0, 1361, 4242}) {
            for (const char *command : {"tables", "export"})
                QTest::newRow(qPrintable(QStringLiteral("%1, code page %2").arg(command).arg(codePage)))
                    << codePage << QString::fromLatin1(command);
        }
    }

    void unknownCodePageSaysWhatWindows1252Says()
    {
        QFETCH(int, codePage);
        QFETCH(QString, command);
        // Builds the same file for any page, with nothing but the code page number changed, so a
        // difference in the output can only come from that number.
        auto run = [&](int page) {
            std::vector<uint8_t> file = jet3_;
            jet3fixture::setCodePage(file, uint16_t(page));
            // Bytes that differ between code pages: GBK for 三极 in Windows-1252 reads "Èý¼«".
            jet3fixture::replaceText(file, jet3fixture::catalogDataPage, "Table1", "T\xC8\xFD\xBC\xAB\xE9");
            // The new text is seven bytes like the old. Byte 0x80 is the euro sign in Windows-1252
            // but a control character in Latin-1, so it tells the two apart.
            jet3fixture::replaceText(file, jet3fixture::tableDataPage, "abcdefg", "caf\xE9 \x80!");
            const QString path = dir_.filePath(QStringLiteral("unknown-%1.mdb").arg(page));
            writeFile(path, bytesOf(file));
            QStringList arguments{command, path};
            // The table is asked for by its Windows-1252 reading: C8 FD BC AB E9 after the T gives
            // Èý¼«é.
            if (command == u"export")
                arguments << QStringLiteral("TÈý¼«é");
            return runTool(arguments);
        };
        const Run windows1252 = run(1252);
        QCOMPARE(windows1252.exitCode, 0);
        // Proves that the reference run decoded the text; otherwise two equally wrong outputs
        // would compare equal below.
        QVERIFY(windows1252.out.contains(command == u"export" ? "café €!" : "TÈý¼«é"));
        const Run unknown = run(codePage);
        QCOMPARE(unknown.exitCode, windows1252.exitCode);
        QCOMPARE(unknown.out, windows1252.out);
        // The two paths differ in the page number, so a message naming the file would fail this
        // comparison.
        QCOMPARE(unknown.err, windows1252.err);
    }

private:
    QTemporaryDir dir_;
    std::vector<uint8_t> jet3_;
};

QTEST_GUILESS_MAIN(TestQuorvelDbCodePages)
#include "tst_quorveldb_codepages.moc"
