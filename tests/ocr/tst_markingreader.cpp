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

class TestMarkingReader : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void readsTheCode_data();
    void readsTheCode();
    void theBoxLimitsTheReading();
    void cancellingStopsTheReading();
    void photosAreRefused_data();
    void photosAreRefused();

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

void TestMarkingReader::cancellingStopsTheReading()
{
    const markings::Marking m = markings::generate(3, markings::Difficulty::Clean);
    int polls = 0;
    const std::vector<ocr::Reading> readings = reader_.read(m.image, {}, [&] { return ++polls > 0; });
    QVERIFY(readings.empty());
    QCOMPARE(polls, 1);
}

void TestMarkingReader::photosAreRefused_data()
{
    QTest::addColumn<QByteArray>("bytes"); // the file's content; empty: no file at all
    QTest::addColumn<QString>("reason");   // in the message

    QTest::newRow("missing") << QByteArray() << "no such file";
    QTest::newRow("not an image") << QByteArray("Marking: 1AM\n") << "not a readable image";
    QTest::newRow("PNG claiming 60000 x 60000") << bombs::pngClaiming({60000, 60000}) << "too large";
    QTest::newRow("JPEG claiming 8000 x 6000") << bombs::jpegClaiming({8000, 6000}) << "too large";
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

QTEST_MAIN(TestMarkingReader)
#include "tst_markingreader.moc"
