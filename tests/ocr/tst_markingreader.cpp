// The photo-reading engine on drawn markings: the code is among the readings, a marked box limits the
// reading, cancelling stops it; and photos are refused cleanly when missing, no image, or too large.
#include "MarkingImages.h"
#include "PictureBombs.h"
#include "lookup/SmartSearch.h"
#include "ocr/MarkingReader.h"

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
    void readsTheCode_data();
    void readsTheCode();
    void transparentBackgroundReadsAsOnWhite_data();
    void transparentBackgroundReadsAsOnWhite();
    void theBoxLimitsTheReading();
    void cancellingStopsTheReading_data();
    void cancellingStopsTheReading();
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

void TestMarkingReader::theBoxLimitsTheReading()
{
    const markings::Marking left = markings::generate(3, markings::Difficulty::Clean);
    const markings::Marking right = markings::generate(9, markings::Difficulty::Clean);
    QImage both(left.image.width() + right.image.width(), std::max(left.image.height(), right.image.height()),
                QImage::Format_RGB32);
    both.fill(Qt::gray);
    {
        QPainter p(&both);
        p.drawImage(0, 0, left.image);
        p.drawImage(left.image.width(), 0, right.image);
    }
    const QRect rightBox(left.image.width(), 0, right.image.width(), right.image.height());
    const QStringList read = texts(reader_.read(both, rightBox));
    QVERIFY2(read.contains(smartFoldLookalikes(right.code)), qPrintable(read.join(QLatin1Char(' '))));
    QVERIFY2(!read.contains(smartFoldLookalikes(left.code)), qPrintable(read.join(QLatin1Char(' '))));
}

void TestMarkingReader::cancellingStopsTheReading_data()
{
    QTest::addColumn<int>("cancelAt"); // the poll that first answers yes
    QTest::addColumn<int>("polls");    // how many polls there are in all

    QTest::newRow("before the first recognition") << 1 << 1;
    // The engine asks while it recognises, then the reader asks once more before the next attempt.
    QTest::newRow("during a recognition") << 2 << 3;
}

void TestMarkingReader::cancellingStopsTheReading()
{
    QFETCH(int, cancelAt);
    QFETCH(int, polls);
    const markings::Marking m = markings::generate(3, markings::Difficulty::Clean);
    int asked = 0;
    const std::vector<ocr::Reading> readings = reader_.read(m.image, {}, [&] { return ++asked >= cancelAt; });
    QVERIFY(readings.empty());
    QCOMPARE(asked, polls);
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
