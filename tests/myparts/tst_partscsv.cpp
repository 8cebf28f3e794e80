// The parts' CSV form: what a bad file is refused for and on which line (nothing taken from it), and an
// export that reads back as every field it was written from.
#include "myparts/PartsCsv.h"

#include <QTest>

using namespace myparts;

namespace {

const QByteArray kHeader = "SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH,st\n";
// The quoted description holds a comma, so this counts as nine fields only to a reader that
// honours quotes.
const QByteArray kRow = "1A,BC846A,NPN,\"65V, 100mA\",SOT-23,NXP,1A,NPN,SOT-23\n";
// The length is spelled out because the bytes contain zeros: built from the bare literal, the
// array would stop after the 8-byte signature instead of holding 16 bytes.
const QByteArray kPng("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);

// Fills a part with text that breaks a careless CSV writer or reader: quotes, commas, LF and CRLF
// breaks, outer spaces and a character outside the 16-bit range. The id of 7 must not survive the
// round trip.
Part fullPart(const QString &code)
{
    Part part;
    part.id = 7;
    part.code = code;
    part.type = QStringLiteral("类型 \"quoted\"");
    part.function = QStringLiteral("a,b");
    part.description = QStringLiteral("line one\nline two\r\nthree");
    part.caseName = QStringLiteral("SOT-23");
    part.maker = QStringLiteral(" ROHM,Rohm Semiconductor ");
    part.pinout = QStringLiteral("12/34");
    part.schematic = QStringLiteral("-");
    part.caseDrawing = QStringLiteral("_");
    part.note = QStringLiteral("<b>not markup</b> 𝄞");
    part.origin = Origin::Photo;
    // Both times carry milliseconds, so an export that wrote whole seconds would fail the
    // comparison.
    part.added = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 89), Qt::UTC);
    part.changed = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9, 10), Qt::UTC);
    // Bytes of 0xff are not valid UTF-8, so the photo survives only if it travels encoded as text.
    part.photoPng = kPng + QByteArray(1000, '\xff');
    return part;
}

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data.
class TestPartsCsv : public QObject
{
    Q_OBJECT

private slots:
    // A row gives the file, the lines expected in the problems, in order, and a piece of text that
    // each message must contain.
    void faultsRefusedWithTheirLine_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QString>("says");
        QTest::newRow("unknown column in the header")
            << QByteArray("SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH,st,Price\n")
            << QList{1} << QStringLiteral("Price");
        QTest::newRow("data column missing from the header")
            << QByteArray("SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH\n1A,x,x,x,x,x,x,x\n")
            << QList{1} << QStringLiteral("st");
        QTest::newRow("column twice in the header")
            << QByteArray("SMD_code,Type,Function,Short_description,Case,mnf,Pinout,SCH,st,type\n")
            << QList{1} << QStringLiteral("type");
        QTest::newRow("no header at all") << QByteArray() << QList{1} << QStringLiteral("header");
        QTest::newRow("unbalanced quotes") << kHeader + kRow + "2A,\"BC846B,x,x,x,x,x,x,x\n"
                                           << QList{3} << QStringLiteral("not closed");
        QTest::newRow("too few fields") << kHeader + kRow + "2A,BC846B\n"
                                        << QList{3} << QStringLiteral("2 fields");
        // Trimming drops the row's newline, so the extra text joins the same record: 9 + 1 = 10
        // fields.
        QTest::newRow("too many fields") << kHeader + kRow + kRow.trimmed() + ",extra\n"
                                         << QList{3} << QStringLiteral("10 fields");
        QTest::newRow("invalid UTF-8") << kHeader + kRow + kRow + "3A,\xff\xfe,x,x,x,x,x,x,x\n"
                                       << QList{4} << QStringLiteral("UTF-8");
        QTest::newRow("empty code") << kHeader + kRow + ",BC846B,x,x,x,x,x,x,x\n"
                                    << QList{3} << QStringLiteral("元件代码");
        QTest::newRow("blank code") << kHeader + kRow + "\"  \",BC846B,x,x,x,x,x,x,x\n"
                                    << QList{3} << QStringLiteral("元件代码");
        QTest::newRow("10 MB field") << kHeader + kRow + "4A,x,x," + QByteArray(10 * 1024 * 1024, 'd') +
                                            ",x,x,x,x,x\n"
                                     << QList{3} << QStringLiteral("Short_description");
        // Five fields come before the 256 characters, which makes them the sixth column, mnf.
        QTest::newRow("text one past the data file's column")
            << kHeader + "4A,x,x,x,x," + QByteArray(256, 'm') + ",x,x,x\n"
            << QList{2} << QStringLiteral("mnf");
        QTest::newRow("line numbers count breaks inside quoted fields")
            << kHeader + "1A,x,x,\"one\ntwo\nthree\",x,x,x,x,x\n" + ",x,x,x,x,x,x,x,x\n"
            << QList{5} << QStringLiteral("元件代码");
        QTest::newRow("every bad record named")
            << kHeader + ",x,x,x,x,x,x,x,x\n" + kRow + "\" \",x,x,x,x,x,x,x,x\n"
            << QList{2, 4} << QStringLiteral("元件代码");

        // Nine data columns and five more make 14 fields. In the rows below, the number of commas
        // before a value picks its column: ten lead to Origin, eleven to Added, thirteen to Photo.
        const QByteArray fullHeader = kHeader.trimmed() + ",Note,Origin,Added,Changed,Photo\n";
        QTest::newRow("unknown origin") << fullHeader + "1A,,,,,,,,,,bought,,,\n"
                                        << QList{2} << QStringLiteral("bought");
        QTest::newRow("time not ISO 8601") << fullHeader + "1A,,,,,,,,,,,yesterday,,\n"
                                           << QList{2} << QStringLiteral("Added");
        QTest::newRow("photo not base64") << fullHeader + "1A,,,,,,,,,,,,,%%%%\n"
                                          << QList{2} << QStringLiteral("PNG");
        // Decodes without error, so it is the content of the bytes that must be refused.
        QTest::newRow("photo not a PNG")
            << fullHeader + "1A,,,,,,,,,,,,," + QByteArray("GIF89a").toBase64() + "\n"
            << QList{2} << QStringLiteral("PNG");
        // Starts with a real PNG signature, so size is the only fault: 16 bytes over the limit
        // once decoded.
        QTest::newRow("photo past its limit")
            << fullHeader + "1A,,,,,,,,,,,,," + (kPng + QByteArray(kMaxPhotoBytes, 'p')).toBase64() + "\n"
            << QList{2} << QStringLiteral("256 KB");
    }
    void faultsRefusedWithTheirLine()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QList<int>, lines);
        QFETCH(QString, says);
        const PartsFromCsv read = readPartsCsv(csv);
        QVERIFY(read.parts.empty());
        // Checked before the loop because a failed QCOMPARE leaves the function, which keeps the
        // indexing below within range.
        QCOMPARE(read.problems.size(), size_t(lines.size()));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QCOMPARE(read.problems[size_t(i)].line, size_t(lines[i]));
            QVERIFY2(read.problems[size_t(i)].message.contains(says),
                     qPrintable(read.problems[size_t(i)].message));
        }
    }

    void exportReadsBackEveryField()
    {
        // The opposite of the full part: no times, no photo and empty texts must come back just as
        // empty.
        Part bare;
        bare.code = QStringLiteral("2B");
        bare.origin = Origin::Typed;
        const std::vector<Part> parts = {fullPart(QStringLiteral("1AM")), bare};
        const PartsFromCsv read = readPartsCsv(writePartsCsv(parts));
        QVERIFY(read.problems.empty());
        QCOMPARE(read.parts.size(), parts.size());
        for (size_t i = 0; i < parts.size(); ++i) {
            // Walks the table of member pointers, so a text field added to that table is compared
            // here too. Members outside it need their own line, as below.
            for (const PartField &field : kFieldLimits)
                QCOMPARE(read.parts[i].*field.member, parts[i].*field.member);
            QCOMPARE(read.parts[i].origin, parts[i].origin);
            QCOMPARE(read.parts[i].added, parts[i].added);
            QCOMPARE(read.parts[i].changed, parts[i].changed);
            QCOMPARE(read.parts[i].photoPng, parts[i].photoPng);
            // The store numbers what it takes in.
            QCOMPARE(read.parts[i].id, 0);
        }
    }

    void dataColumnsAlone()
    {
        // Columns are found by name, whatever their order or letter case: the first value, SOT-23,
        // belongs to st and the last, 1A, to smd_code.
        const PartsFromCsv read =
            readPartsCsv("st,sch,PINOUT,mnf,case,Short_Description,function,type,smd_code\n"
                         "SOT-23,NPN,1A,,\"\",d,f,t,1A\n");
        QVERIFY(read.problems.empty());
        QCOMPARE(read.parts.size(), size_t(1));
        const Part &part = read.parts[0];
        QCOMPARE(part.code, QStringLiteral("1A"));
        QCOMPARE(part.caseDrawing, QStringLiteral("SOT-23"));
        QCOMPARE(part.maker, QString());
        QVERIFY(!part.maker.isNull() || part.maker.isEmpty());
        // Without an Origin column a part counts as imported.
        QCOMPARE(part.origin, Origin::Import);
        QVERIFY(!part.added.isValid() && part.photoPng.isEmpty());
    }
};

// Starts the tests without a GUI application, so no display is needed.
QTEST_GUILESS_MAIN(TestPartsCsv)
#include "tst_partscsv.moc"
