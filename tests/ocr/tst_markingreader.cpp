// The photo-reading engine on drawn markings: the code is among the readings, a marked box limits the
// reading, cancelling stops it at any step, a costly picture stops at the time budget; and photos are
// refused cleanly when missing, no image, or too large.
#include "MarkingImages.h"
#include "PictureBombs.h"
#include "lookup/SmartSearch.h"
#include "ocr/MarkingReader.h"
#include "ocr/TextRegion.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

class TestMarkingReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void dateCodeLines_data();
    void dateCodeLines();
    void readsTheCode_data();
    void readsTheCode();
    void transparentBackgroundReadsAsOnWhite_data();
    void transparentBackgroundReadsAsOnWhite();
    void twoEnginesReadAsOne_data();
    void twoEnginesReadAsOne();
    void theBoxLimitsTheReading();
    void theBoardsPrintComesAfterThePart();
    void aTightBoxReadsAsALooseOne_data();
    void aTightBoxReadsAsALooseOne();
    void cancellingStopsTheReading_data();
    void cancellingStopsTheReading();
    void theRegionSearchStopsWhenAsked_data();
    void theRegionSearchStopsWhenAsked();
    void aPictureOfDotsStopsAtTheBudget();
    void photosAreRefused_data();
    void photosAreRefused();
    void aLongThinPictureStaysSmall();

private:
    // The readings as the smart search takes them, look-alikes folded: the engine keeps one reading of
    // those that fold alike (0 or O), whichever it read better.
    static QStringList texts(const std::vector<ocr::Reading> &readings);
    ocr::MarkingReader reader_;
};

QStringList TestMarkingReader::texts(const std::vector<ocr::Reading> &readings)
{
    QStringList out;
    for (const ocr::Reading &r : readings)
        out << smartFoldLookalikes(r.text);
    return out;
}

void TestMarkingReader::initTestCase()
{
    QString error;
    QVERIFY2(reader_.isAvailable(&error), qPrintable(error));
    // Readings compared here are whole ones, however slow the machine (emulated, sanitised, busy); only the
    // test of the budget sets one.
    reader_.setTimeBudget(ocr::MarkingReader::kDefaultBudgetMs * 1000);
}

void TestMarkingReader::dateCodeLines_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("dateCode");
    QTest::newRow("year and week") << "2315" << true;
    QTest::newRow("a letter and two digits") << "A23" << true;
    QTest::newRow("a plant letter before year and week") << "X2315" << true;
    QTest::newRow("a letter after year and week") << "2315A" << true;
    QTest::newRow("one stray character") << "8" << false;
    QTest::newRow("two digits") << "23" << false;
    QTest::newRow("letters only") << "ABCD" << false;
    QTest::newRow("a marking-like mix") << "1AM" << false;
    QTest::newRow("too many digits") << "231512" << false;
}

void TestMarkingReader::dateCodeLines()
{
    QFETCH(QString, line);
    QFETCH(bool, dateCode);
    QCOMPARE(ocr::looksLikeDateCode(line), dateCode);
}

void TestMarkingReader::readsTheCode_data()
{
    QTest::addColumn<uint>("seed");
    QTest::newRow("light marks on a dark body") << 3u;
    QTest::newRow("dark print on a pale body, with a date code") << 9u;
    QTest::newRow("turned a quarter") << 12u;
}

void TestMarkingReader::readsTheCode()
{
    QFETCH(uint, seed);
    const markings::Marking m = markings::generate(seed, markings::Difficulty::Clean);
    const std::vector<ocr::Reading> readings = reader_.read(m.image);
    QVERIFY(readings.size() <= 5);
    QVERIFY2(texts(readings).contains(smartFoldLookalikes(m.code)),
             qPrintable(m.code + QStringLiteral(" not in ") + texts(readings).join(QLatin1Char(' '))));
    for (const ocr::Reading &r : readings) {
        QVERIFY(r.confidence >= 0 && r.confidence <= 100);
        QVERIFY(r.turn == 0 || r.turn == 90 || r.turn == 180 || r.turn == 270);
    }
}

void TestMarkingReader::transparentBackgroundReadsAsOnWhite_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("alpha") << QImage::Format_ARGB32;
    QTest::newRow("premultiplied alpha") << QImage::Format_ARGB32_Premultiplied;
}

void TestMarkingReader::transparentBackgroundReadsAsOnWhite()
{
    QFETCH(QImage::Format, format);
    const markings::Marking m = markings::generate(9, markings::Difficulty::Clean);
    const QImage grey = m.image.convertToFormat(QImage::Format_Grayscale8);
    // Black print whose opacity is the darkness of the grey picture: laid on white, it is that picture; the
    // transparent pixels' own colour is black.
    QImage clear(grey.size(), QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        for (int x = 0; x < grey.width(); ++x)
            clear.setPixel(x, y, qRgba(0, 0, 0, 255 - grey.constScanLine(y)[x]));
    }
    const QStringList read = texts(reader_.read(clear.convertToFormat(format)));
    QVERIFY2(read.contains(smartFoldLookalikes(m.code)), qPrintable(read.join(QLatin1Char(' '))));
    QCOMPARE(read, texts(reader_.read(grey)));
}

void TestMarkingReader::twoEnginesReadAsOne_data()
{
    QTest::addColumn<uint>("seed");
    QTest::addColumn<bool>("hard");
    // Pictures whose reading settles early, late, and on a later place: whichever engine finishes a way of
    // reading first, the readings ranked are the same.
    QTest::newRow("light marks on a dark body") << 3u << false;
    QTest::newRow("dark print with a date code") << 9u << false;
    QTest::newRow("dots on a board") << 36u << true;
    QTest::newRow("a chip among pads") << 75u << true;
}

void TestMarkingReader::twoEnginesReadAsOne()
{
    QFETCH(uint, seed);
    QFETCH(bool, hard);
    const markings::Marking m =
        markings::generate(seed, hard ? markings::Difficulty::Hard : markings::Difficulty::Clean);
    const auto readWith = [&](ocr::Threading threading) {
        ocr::MarkingReader reader;
        reader.setThreading(threading);
        reader.setTimeBudget(1'000'000); // the budget would cut a slow build's reading at another point
        QStringList out;
        for (const ocr::Reading &r : reader.read(m.image))
            out << QStringLiteral("%1 %2% %3").arg(r.text).arg(r.confidence).arg(r.turn);
        return out;
    };
    const QStringList one = readWith(ocr::Threading::Serial);
    QVERIFY(!one.isEmpty());
    QCOMPARE(readWith(ocr::Threading::TwoEngines), one);
}

void TestMarkingReader::theBoxLimitsTheReading()
{
    const markings::Marking left = markings::generate(3, markings::Difficulty::Clean);
    const markings::Marking right = markings::generate(9, markings::Difficulty::Clean);
    // Two parts side by side with board between them: a box is read with a margin, never into the next part.
    const int height = std::max(left.image.height(), right.image.height());
    const int gap = 2 * height;
    QImage both(left.image.width() + gap + right.image.width(), height, QImage::Format_RGB32);
    both.fill(Qt::gray);
    {
        QPainter p(&both);
        p.drawImage(0, 0, left.image);
        p.drawImage(left.image.width() + gap, 0, right.image);
    }
    const QRect rightBox(left.image.width() + gap, 0, right.image.width(), right.image.height());
    const QStringList read = texts(reader_.read(both, rightBox));
    QVERIFY2(read.contains(smartFoldLookalikes(right.code)), qPrintable(read.join(QLatin1Char(' '))));
    QVERIFY2(!read.contains(smartFoldLookalikes(left.code)), qPrintable(read.join(QLatin1Char(' '))));
}

void TestMarkingReader::theBoardsPrintComesAfterThePart()
{
    // A part on a green board beside the board's own print: white, bold and clearer than the part's grey
    // marking. The marking is what a photo of the part is taken for.
    QImage photo(560, 240, QImage::Format_RGB32);
    photo.fill(QColor(30, 110, 60));
    {
        QPainter p(&photo);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setBold(true);
        font.setPixelSize(40);
        p.setFont(font);
        p.setPen(QColor(240, 240, 230));
        p.drawText(QPoint(24, 140), QStringLiteral("R12"));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(35, 35, 40));
        p.drawRoundedRect(QRect(230, 50, 280, 140), 8, 8);
        font.setBold(false);
        p.setFont(font);
        p.setPen(QColor(150, 150, 150));
        p.drawText(QPoint(300, 136), QStringLiteral("1AM"));
    }
    const QStringList read = texts(reader_.read(photo));
    QVERIFY2(!read.isEmpty() && read.first() == smartFoldLookalikes(QStringLiteral("1AM")),
             qPrintable(read.join(QLatin1Char(' '))));
}

void TestMarkingReader::aTightBoxReadsAsALooseOne_data()
{
    QTest::addColumn<int>("margin"); // pixels beyond the characters' own bounds, each side

    QTest::newRow("the characters' own bounds") << 0;
    QTest::newRow("cutting into them") << -3;
    QTest::newRow("a loose box") << 40;
}

void TestMarkingReader::aTightBoxReadsAsALooseOne()
{
    QFETCH(int, margin);
    QImage chip(600, 300, QImage::Format_RGB32);
    chip.fill(QColor(40, 40, 40));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(70);
    font.setBold(true);
    const QString code = QStringLiteral("SS14");
    const QPoint origin(120, 180);
    {
        QPainter p(&chip);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(QColor(220, 220, 220));
        p.drawText(origin, code);
    }
    const QRect ink = QFontMetrics(font).tightBoundingRect(code).translated(origin);
    const QRect box = ink.adjusted(-margin, -margin, margin, margin);
    // Among the first three, as the search takes them, whether the box cuts into the characters or not.
    const QStringList read = texts(reader_.read(chip, box)).mid(0, 3);
    QVERIFY2(read.contains(smartFoldLookalikes(code)), qPrintable(read.join(QLatin1Char(' '))));
}

void TestMarkingReader::cancellingStopsTheReading_data()
{
    QTest::addColumn<double>("share"); // how far through the polls of a whole reading the first yes comes

    QTest::newRow("before the picture is prepared") << 0.0;
    QTest::newRow("in the region search") << 0.01;
    QTest::newRow("halfway through the recognitions") << 0.5;
}

void TestMarkingReader::cancellingStopsTheReading()
{
    QFETCH(double, share);
    const markings::Marking m = markings::generate(3, markings::Difficulty::Clean);
    int polls = 0;
    reader_.read(m.image, {}, [&] { return ++polls < 0; });
    const int cancelAt = std::max(1, int(polls * share));
    int asked = 0;
    const std::vector<ocr::Reading> readings = reader_.read(m.image, {}, [&] { return ++asked >= cancelAt; });
    // A yes is the last thing asked: whatever was under way ends there.
    QCOMPARE(asked, cancelAt);
    QVERIFY(asked < polls);
    QVERIFY(readings.size() <= 5);
    if (cancelAt == 1)
        QVERIFY(readings.empty());
}

void TestMarkingReader::theRegionSearchStopsWhenAsked_data()
{
    QTest::addColumn<int>("cancelAt"); // the poll that first answers yes

    QTest::newRow("before it starts") << 1;
    QTest::newRow("between its steps") << 4;
    QTest::newRow("while it groups thousands of dots into lines") << 24;
}

void TestMarkingReader::theRegionSearchStopsWhenAsked()
{
    QFETCH(int, cancelAt);
    const QImage dots = markings::worstCase(markings::WorstCase::DotGrid);
    const ocr::PixPtr grey = ocr::greyPix(dots);
    QVERIFY(grey);
    int asked = 0;
    const auto count = [&] { return ++asked >= cancelAt; };
    int uncancelledPolls = 0;
    ocr::findTextRegions(grey.get(), 3, [&] { return ++uncancelledPolls < 0; });
    // The yes comes while the search still has work to do.
    QVERIFY2(uncancelledPolls > cancelAt, qPrintable(QString::number(uncancelledPolls)));
    ocr::findTextRegions(grey.get(), 3, count);
    // It returns at the next step at the latest, where it would go on polling many more times.
    QVERIFY2(asked <= cancelAt + 2, qPrintable(QString::number(asked)));
}

void TestMarkingReader::aPictureOfDotsStopsAtTheBudget()
{
    // Rows upon rows of dots are thousands of character-like shapes; however much of it looks like lines of
    // text, the reading ends within its budget and says it stopped.
    ocr::MarkingReader reader;
    reader.setTimeBudget(300);
    const std::vector<ocr::Reading> readings = reader.read(markings::worstCase(markings::WorstCase::DotGrid));
    QVERIFY(reader.stoppedAtBudget());
    QVERIFY(readings.size() <= 5);
    // The next reading starts afresh.
    reader.setTimeBudget(ocr::MarkingReader::kDefaultBudgetMs * 100);
    reader.read(markings::generate(3, markings::Difficulty::Clean).image);
    QVERIFY(!reader.stoppedAtBudget());
}

void TestMarkingReader::photosAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the file's content; empty: no file at all
    QTest::addColumn<QString>("reason");   // in the message

    QTest::newRow("missing") << QByteArray() << "文件不存在";
    QTest::newRow("not an image") << QByteArray("Marking: 1AM\n") << "不是可读的图片";
    QTest::newRow("PNG claiming 60000 x 60000") << bombs::pngClaiming({60000, 60000}) << "图片太大";
    QTest::newRow("JPEG claiming 8000 x 6000") << bombs::jpegClaiming({8000, 6000}) << "图片太大";
}

void TestMarkingReader::photosAreRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.png"));
    if (!bytes.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString error;
    QVERIFY(ocr::loadPhoto(path, &error).isNull());
    QVERIFY2(error.contains(reason) && error.contains(path) && !error.contains(QLatin1Char('\n')),
             qPrintable(error));
}

void TestMarkingReader::aLongThinPictureStaysSmall()
{
    // Under the pixel limit, yet enlarged for the search as a small picture is, it would take gigabytes.
    QImage strip(1'000'000, 40, QImage::Format_Grayscale8);
    strip.fill(200);
    const auto peakMegabytes = [] {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024;
    };
    const long before = peakMegabytes();
    reader_.read(strip);
    QVERIFY2(peakMegabytes() - before < 600, qPrintable(QString::number(peakMegabytes() - before)));
}

QTEST_MAIN(TestMarkingReader)
#include "tst_markingreader.moc"
