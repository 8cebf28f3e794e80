// quorvel-db ocr through the real binary: the readings of a drawn photo, one a line in the stated form;
// nothing read is no error; a missing or unreadable image and a bad --box are one line on stderr.
#include "MarkingImages.h"
#include "ToolTestSupport.h"
#include "lookup/SmartSearch.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tooltest;

// Each test creates its own image files in dir_ and hands their paths to the tool, so what is
// checked is the printed lines and the exit status, not the recognition code directly.
class TestQuorvelDbOcr : public QObject
{
    Q_OBJECT
private slots:
    void printsTheReadings();
    void readsNothingQuietly();
    void failsWithOneLine_data();
    void failsWithOneLine();

private:
    QTemporaryDir dir_;
};

void TestQuorvelDbOcr::printsTheReadings()
{
    const markings::Marking m = markings::generate(3, markings::Difficulty::Clean);
    const QString path = dir_.filePath(QStringLiteral("chip.png"));
    QVERIFY(m.image.save(path));
    // The same picture is read without a box and with one that covers all of it, and both runs
    // must find the code. The last two numbers of the box are a width and a height, not a second
    // corner.
    for (const QStringList &extra :
         {QStringList{},
          QStringList{"--box", QStringLiteral("0,0,%1,%2").arg(m.image.width()).arg(m.image.height())}}) {
        const Run run = runTool(QStringList{"ocr", path} + extra);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty() && lines.size() <= 5);
        // A line is the text, a tab, a number of one to three digits, a tab and one of four
        // angles, such as "1AM\t97\t90". Lower-case letters or an angle of 45 would fail.
        const QRegularExpression form(QStringLiteral("^([A-Z0-9]+)\t(\\d{1,3})\t(0|90|180|270)$"));
        QStringList texts;
        for (const QString &line : lines) {
            const auto match = form.match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            // As the search takes it: the engine keeps one of the readings that fold alike (0 or O).
            texts << smartFoldLookalikes(match.captured(1));
        }
        // The code has to be among the readings but need not come first. Both sides are folded, so
        // a 0 read as O still counts.
        QVERIFY2(texts.contains(smartFoldLookalikes(m.code)),
                 qPrintable(m.code + QStringLiteral(" not in ") + run.out));
    }
}

void TestQuorvelDbOcr::readsNothingQuietly()
{
    // One even grey leaves nothing to read, yet the file is a valid image, so the run must succeed
    // with no output.
    QImage blank(200, 120, QImage::Format_RGB32);
    blank.fill(QColor(90, 90, 90));
    const QString path = dir_.filePath(QStringLiteral("blank.png"));
    QVERIFY(blank.save(path));
    const Run run = runTool({"ocr", path});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err, QByteArray());
}

void TestQuorvelDbOcr::failsWithOneLine_data()
{
    // The words in capitals are replaced by real paths in failsWithOneLine(). NOWHERE.png is not
    // one of them and stays a name that does not exist.
    QTest::addColumn<QStringList>("arguments"); // after "ocr"; IMAGE is a real photo, TEXT a text file
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing image") << QStringList{"NOWHERE.png"} << "no such file";
    QTest::newRow("not an image") << QStringList{"TEXT"} << "not a readable image";
    // The decoder's own complaint would be a second line.
    QTest::newRow("PNG cut off in its image data") << QStringList{"TRUNCATED"} << "not a readable image";
    QTest::newRow("box of three numbers") << QStringList{"IMAGE", "--box", "1,2,3"} << "--box";
    QTest::newRow("box of zero width") << QStringList{"IMAGE", "--box=0,0,0,10"} << "--box";
    QTest::newRow("box with a word") << QStringList{"IMAGE", "--box", "a,0,5,5"} << "--box";
    // Each number fits a 32-bit int, but the right edge does not: 2147483000 + 1000 is 2147484000,
    // above 2147483647.
    QTest::newRow("box reaching past the largest whole number")
        << QStringList{"IMAGE", "--box", "2147483000,0,1000,10"} << "X,Y,W,H";
    // The same for the lower edge: 10 + 2147483647 passes the limit by 10.
    QTest::newRow("box reaching down past the largest whole number")
        << QStringList{"IMAGE", "--box", "0,10,10,2147483647"} << "X,Y,W,H";
    // The box is well formed, but the image is only 40 by 30, so this is refused for its position
    // and not for its form.
    QTest::newRow("box outside the image") << QStringList{"IMAGE", "--box", "5000,5000,10,10"} << "outside";
    QTest::newRow("box without its value") << QStringList{"IMAGE", "--box"} << "needs a value";
    QTest::newRow("no image named") << QStringList{} << "usage";
}

void TestQuorvelDbOcr::failsWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, reason);
    const QString image = dir_.filePath(QStringLiteral("small.png"));
    QImage(40, 30, QImage::Format_RGB32).save(image);
    // The text file has an image's name, so only its content can show that it is not one.
    const QString text = dir_.filePath(QStringLiteral("notes.png"));
    writeFile(text, "Marking: 1AM\n");
    arguments.replaceInStrings(QStringLiteral("IMAGE"), image);
    arguments.replaceInStrings(QStringLiteral("TEXT"), text);
    const QString truncated = dir_.filePath(QStringLiteral("truncated.png"));
    {
        // The varied pixels keep the PNG from shrinking to almost nothing, which leaves plenty of
        // image data to cut. With x below 200, y below 150 and the remainder below 251, all three
        // values fit a colour channel.
        QImage picture(200, 150, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x)
                picture.setPixel(x, y, qRgb(x * y % 251, x, y));
        }
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        // The first half keeps the PNG signature and header, so the file is recognised as a PNG
        // and fails only while its pixels are decoded.
        writeFile(truncated, png.left(png.size() / 2));
    }
    arguments.replaceInStrings(QStringLiteral("TRUNCATED"), truncated);

    const Run run = runTool(QStringList{"ocr"} + arguments);
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QByteArray());
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(reason), run.err.constData());
}

// Unlike the guiless main, this one starts a GUI application when Qt Gui is linked, which Qt needs
// for drawing text into an image.
QTEST_MAIN(TestQuorvelDbOcr)
#include "tst_quorveldb_ocr.moc"
