// The photo kept with a part read from a photo: the box's pixels as they are, or the whole picture, and
// a picture whose PNG would pass the store's limit scaled down until it fits, its shape kept.
#include "myparts/Part.h"
#include "mypartsui/PartPhoto.h"

#include <QImage>
#include <QRandomGenerator>
#include <QTest>

namespace {

// Random grey: PNG cannot compress it, so its size follows the pixel count.
QImage noise(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(42);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grey = int(random.bounded(256));
            line[x] = qRgb(grey, grey, grey);
        }
    }
    return image;
}

} // namespace

class TestPartPhoto : public QObject
{
    Q_OBJECT
private slots:
    void keptAsItIsOrScaledToFit_data();
    void keptAsItIsOrScaledToFit();
    void nullImageKeepsNothing();
};

void TestPartPhoto::keptAsItIsOrScaledToFit_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QRect>("box");
    QTest::addColumn<bool>("exact"); // kept pixel for pixel

    QTest::newRow("a small picture whole") << QSize(120, 50) << QRect() << true;
    QTest::newRow("the box alone") << QSize(400, 300) << QRect(30, 40, 100, 60) << true;
    QTest::newRow("a box reaching past the picture is cut to it")
        << QSize(200, 100) << QRect(150, 50, 100, 100) << true;
    QTest::newRow("a large picture whole, scaled") << QSize(1600, 900) << QRect() << false;
    QTest::newRow("a large box, scaled") << QSize(2000, 1000) << QRect(100, 100, 1500, 600) << false;
}

void TestPartPhoto::keptAsItIsOrScaledToFit()
{
    QFETCH(QSize, image);
    QFETCH(QRect, box);
    QFETCH(bool, exact);
    const QImage picture = noise(image);
    const QRect kept = box.isNull() ? picture.rect() : box.intersected(picture.rect());
    const QByteArray png = partPhotoPng(picture, box);
    QVERIFY(png.size() <= myparts::kMaxPhotoBytes);
    const QImage back = QImage::fromData(png, "PNG");
    QVERIFY(!back.isNull());
    if (exact) {
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32), picture.copy(kept));
    } else {
        QVERIFY(back.width() < kept.width());
        // The shape kept within a pixel's rounding, and not shrunk to a thumbnail.
        QVERIFY(qAbs(double(back.width()) / back.height() - double(kept.width()) / kept.height()) < 0.02);
        QVERIFY2(back.width() > kept.width() / 8, qPrintable(QString::number(back.width())));
    }
}

void TestPartPhoto::nullImageKeepsNothing()
{
    QVERIFY(partPhotoPng(QImage(), QRect()).isEmpty());
}

QTEST_MAIN(TestPartPhoto)
#include "tst_part_photo.moc"
