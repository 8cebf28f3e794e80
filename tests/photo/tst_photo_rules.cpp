// Which drops and pastes are photos, and which image pixels a box drawn on the fitted picture covers.
#include "photo/PhotoFrame.h"
#include "photo/PhotoInput.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>

class TestPhotoRules : public QObject
{
    Q_OBJECT
private slots:
    void fittedPicture_data();
    void fittedPicture();
    void boxToImagePixels_data();
    void boxToImagePixels();
    void photosFromMime_data();
    void photosFromMime();
};

void TestPhotoRules::fittedPicture_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("view");
    QTest::addColumn<QRectF>("target");

    // The scale is the smaller of 200/400 and 200/200, so 0.5. The picture becomes 200 x 100, and
    // half of the 100 left over in height puts it at y = 50.
    QTest::newRow("wide picture, bars above and below")
        << QSize(400, 200) << QSize(200, 200) << QRectF(0, 50, 200, 100);
    // The scale is the smaller of 400/300 and 300/600, so 0.5. That gives 150 x 300, and (400 -
    // 150) / 2 puts it at x = 125.
    QTest::newRow("tall picture, bars left and right")
        << QSize(300, 600) << QSize(400, 300) << QRectF(125, 0, 150, 300);
    // The scale may exceed 1: the smaller of 500/50 and 400/20 is 10, which gives 500 x 200 at y =
    // (400 - 200) / 2 = 100.
    QTest::newRow("small picture scaled up") << QSize(50, 20) << QSize(500, 400) << QRectF(0, 100, 500, 200);
    QTest::newRow("no picture") << QSize() << QSize(500, 400) << QRectF();
}

void TestPhotoRules::fittedPicture()
{
    QFETCH(QSize, image);
    QFETCH(QSize, view);
    QFETCH(QRectF, target);
    QCOMPARE(PhotoFrame(image, view).target(), target);
}

// A null imageBox means that the drawn box covers no pixel of the picture.
void TestPhotoRules::boxToImagePixels_data()
{
    QTest::addColumn<QRect>("viewBox");
    QTest::addColumn<QRect>("imageBox");

    // A 400 x 200 picture shown at half size at (0, 50) in a 200 x 200 view.
    QTest::newRow("inside the picture") << QRect(10, 60, 50, 20) << QRect(20, 20, 100, 40);
    QTest::newRow("the whole picture") << QRect(0, 50, 200, 100) << QRect(0, 0, 400, 200);
    // The box spans y 30 to 70 and the picture starts at 50, so 20 rows remain, from the picture's
    // top edge. Doubled, that is y = 0 and height 40, while x and width become 20 and 100.
    QTest::newRow("partly on the bar above: clipped") << QRect(10, 30, 50, 40) << QRect(20, 0, 100, 40);
    // The picture ends at y = 150 and the box starts at 160, so nothing is left after clipping.
    QTest::newRow("wholly on the bar below: none") << QRect(10, 160, 50, 30) << QRect();
    QTest::newRow("empty box: none") << QRect() << QRect();
}

void TestPhotoRules::boxToImagePixels()
{
    QFETCH(QRect, viewBox);
    QFETCH(QRect, imageBox);
    const PhotoFrame frame(QSize(400, 200), QSize(200, 200));
    QCOMPARE(frame.toImage(viewBox), imageBox);
    // Mapped back, the result must cover all of the drawn box that lies on the picture: rounding
    // to whole pixels may enlarge the box but not cut from it. A null result has nothing to map
    // back.
    if (!imageBox.isNull())
        QVERIFY(frame.toView(imageBox).contains(QRectF(viewBox).intersected(frame.target())));
}

// The first column lists what the mime data holds, parted by blanks: "image" and "text" stand for
// themselves, and anything else becomes a URL. A path in this column can therefore hold no blank.
void TestPhotoRules::photosFromMime_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("gesture");
    QTest::addColumn<QString>("path");   // expected file, or empty
    QTest::addColumn<bool>("imageData"); // expected decoded picture

    const int drop = int(PhotoGesture::Drop);
    const int paste = int(PhotoGesture::Paste);
    QTest::newRow("dropped image file") << "file:/tmp/chip.PNG" << drop << "/tmp/chip.PNG" << false;
    // A dropped file is handed on whatever its type, while the same file pasted gives nothing in a
    // row below. The gesture alone makes the difference.
    QTest::newRow("dropped text file: the window says why")
        << "file:/tmp/a.txt" << drop << "/tmp/a.txt" << false;
    QTest::newRow("pasted image file") << "file:/tmp/chip.jpg" << paste << "/tmp/chip.jpg" << false;
    QTest::newRow("pasted text file pastes its name") << "file:/tmp/a.txt" << paste << "" << false;
    QTest::newRow("web address") << "https://example.com/chip.png" << drop << "" << false;
    // The address itself gives no photo, but it must not hide the picture data that came with it.
    QTest::newRow("web address beside image data")
        << "https://example.com/chip.png image" << drop << "" << true;
    // The file wins over the decoded picture, so the path is set and the image stays empty.
    QTest::newRow("file before image data")
        << "file:/tmp/chip.png image" << paste << "/tmp/chip.png" << false;
    QTest::newRow("image data alone") << "image" << paste << "" << true;
    QTest::newRow("plain text") << "text" << paste << "" << false;
    QTest::newRow("pasted text beside image data, as a cell copies: the text")
        << "text image" << paste << "" << false;
    // The same data as in the row above with the other gesture: text wins for a paste, the picture
    // for a drop.
    QTest::newRow("dropped text beside image data: the picture") << "text image" << drop << "" << true;
    QTest::newRow("pasted image file beside text: the file")
        << "file:/tmp/chip.png text" << paste << "/tmp/chip.png" << false;
}

void TestPhotoRules::photosFromMime()
{
    QFETCH(QString, what);
    QFETCH(int, gesture);
    QFETCH(QString, path);
    QFETCH(bool, imageData);

    QMimeData mime;
    QList<QUrl> urls;
    for (const QString &part : what.split(u' ')) {
        if (part == u"image") {
            // The odd little size of 8 x 4 lets the last check tell that this very picture came
            // through.
            QImage image(8, 4, QImage::Format_RGB32);
            image.fill(Qt::white);
            mime.setImageData(image);
        } else if (part == u"text") {
            mime.setText(QStringLiteral("1AM"));
        } else {
            urls << QUrl(part);
        }
    }
    if (!urls.isEmpty())
        mime.setUrls(urls);

    const auto input = photoFromMime(mime, PhotoGesture(gesture));
    QCOMPARE(input.has_value(), !path.isEmpty() || imageData);
    // The check a moving drag makes, nothing decoded, agrees.
    QCOMPARE(mayHoldPhoto(mime, PhotoGesture(gesture)), input.has_value());
    if (input) {
        QCOMPARE(input->path, path);
        // A null QImage reports its size as 0 x 0, whereas a default QSize() is -1 x -1, so the
        // zeros have to be written out.
        QCOMPARE(input->image.size(), imageData ? QSize(8, 4) : QSize(0, 0));
    }
}

QTEST_MAIN(TestPhotoRules)
#include "tst_photo_rules.moc"
