// Data-file paths and pictures: names from the data never lead outside their folder, a picture that
// cannot be decoded reads as none, and one within the pixel limit decodes whatever its bit depth.
#include "PictureBombs.h"
#include "platform/BoundedImage.h"
#include "platform/Pictures.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

class TestPictures : public QObject
{
    Q_OBJECT
private slots:
    void picturePaths_data();
    void picturePaths();
    void onlyJpegPicturesDecode_data();
    void onlyJpegPicturesDecode();
    void hugePicturesAreRefusedUndecoded_data();
    void hugePicturesAreRefusedUndecoded();
    void picturesUpToTheLimitDecode_data();
    void picturesUpToTheLimitDecode();

private:
    void writeFile(const QString &path, const QByteArray &bytes);
};

// Makes the missing parent folders first, so callers can name files in folders that do not exist
// yet. A failed QVERIFY leaves only this helper; the test is marked as failed but its next lines
// still run.
void TestPictures::writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void TestPictures::picturePaths_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected"); // relative to the app dir; empty: nothing

    QTest::newRow("exact") << "mnf/"
                           << "NXP"
                           << "mnf/NXP.jpg";
    // The lookup ignores letter case when no exact name exists, and gives back the spelling found
    // on disk.
    QTest::newRow("other letter case on disk") << "mnf/"
                                               << "nxp"
                                               << "mnf/NXP.jpg";
    // The leading blank belongs to the file name, so trimming the value would miss the file.
    QTest::newRow("name with blanks") << "mnf/"
                                      << " ON"
                                      << "mnf/ ON.jpg";
    QTest::newRow("missing") << "mnf/"
                             << "TI"
                             << "";
    QTest::newRow("empty name asks for .jpg") << "mnf/"
                                              << ""
                                              << "";
    // The test does create secret.jpg one level above the folder, so the row passes only because
    // the path leads outside, not because the file is missing.
    QTest::newRow("parent escape") << "mnf/"
                                   << "../secret"
                                   << "";
    QTest::newRow("deep parent escape") << "Sch/"
                                        << "../../etc/passwd"
                                        << "";
    QTest::newRow("absolute-looking name stays inside") << "Sch/"
                                                        << "/abs"
                                                        << "";
    // mnf/NXP.jpg exists and lies within the app folder, but a name must stay within its own
    // folder, here Sch/.
    QTest::newRow("escape into a sibling folder") << "Sch/"
                                                  << "../mnf/NXP"
                                                  << "";
    // A slash within the name is allowed as long as the path stays below the folder.
    QTest::newRow("subfolder inside") << "Pinout/"
                                      << "2/3"
                                      << "Pinout/2/3.jpg";
    QTest::newRow("dash is a name") << "Sch/"
                                    << "-x"
                                    << "Sch/-x.jpg";
    // Both SOT23.jpg and Sot23.jpg are on disk and neither is spelled "sot23", so the choice would
    // be a guess and nothing is returned.
    QTest::newRow("two files differing in case only") << "St/"
                                                      << "sot23"
                                                      << "";
}

void TestPictures::picturePaths()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    // The two St files differ only in letter case, so this list needs a file system that tells
    // them apart.
    for (const char *file : {"mnf/NXP.jpg", "mnf/ ON.jpg", "Pinout/2/3.jpg", "Sch/-x.jpg", "St/SOT23.jpg",
                             "St/Sot23.jpg", "secret.jpg"})
        writeFile(app + QLatin1String(file), "x");
    const auto path = dataFilePath(app, folder, name, QStringLiteral(".jpg"));
    QCOMPARE(path.value_or(QString()), expected.isEmpty() ? QString() : QDir::cleanPath(app + expected));
}

void TestPictures::onlyJpegPicturesDecode_data()
{
    // The bytes are made in this format while the file is named .jpg throughout, so the rows show
    // that the content decides and not the name.
    QTest::addColumn<QByteArray>("format"); // how the file's bytes are made; empty: not a picture at all
    QTest::addColumn<QSize>("shown");       // empty: a null image

    QTest::newRow("a JPEG decodes") << QByteArray("JPEG") << QSize(8, 6);
    QTest::newRow("a PNG named .jpg is undecodable") << QByteArray("PNG") << QSize();
    QTest::newRow("a BMP named .jpg is undecodable") << QByteArray("BMP") << QSize();
    QTest::newRow("a PPM named .jpg is undecodable") << QByteArray("PPM") << QSize();
    QTest::newRow("text named .jpg is undecodable") << QByteArray() << QSize();
}

void TestPictures::onlyJpegPicturesDecode()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, shown);
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    // Used as it is by the row without a format; the other rows clear it and write a real picture
    // in its place.
    QByteArray bytes = "not a jpeg";
    if (!format.isEmpty()) {
        QImage source(8, 6, QImage::Format_RGB32);
        source.fill(Qt::red);
        bytes.clear();
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(source.save(&buffer, format.constData()));
    }
    writeFile(app + QStringLiteral("mnf/GOOD.jpg"), bytes);

    // The file is written as GOOD.jpg and asked for as "good", so loading has to go through the
    // lookup that ignores letter case.
    const QImage picture = loadDataPicture(app, QStringLiteral("mnf/"), QStringLiteral("good"));
    QCOMPARE(picture.isNull(), !shown.isValid());
    if (shown.isValid())
        QCOMPARE(picture.size(), shown);
    // A missing file gives a null image just as an undecodable one does, so a caller handles both
    // in the same way.
    QVERIFY(loadDataPicture(app, QStringLiteral("mnf/"), QStringLiteral("NONE")).isNull());
}

void TestPictures::hugePicturesAreRefusedUndecoded_data()
{
    QTest::addColumn<QSize>("claimed");
    // Qt's own allocation limit lets this one through: 96 MB of pixels from a file of a few hundred bytes.
    QTest::newRow("24 megapixels, under Qt's own limit") << QSize(6000, 4000);
    // At 4 bytes a pixel this would be 14.4 GB, far above Qt's own limit as well. The row before
    // it, at 96 MB, is the one that needs a limit of the program's own.
    QTest::newRow("3600 megapixels") << QSize(60000, 60000);
}

void TestPictures::hugePicturesAreRefusedUndecoded()
{
    QFETCH(QSize, claimed);
    QTemporaryDir dir;
    const QByteArray bomb = bombs::jpegClaiming(claimed);
    // The file itself must stay small, so that memory use seen later can only come from the size
    // it claims.
    QVERIFY(!bomb.isEmpty() && bomb.size() < 4096);
    writeFile(dir.filePath(QStringLiteral("mnf/BOMB.jpg")), bomb);

    // ru_maxrss is the highest memory use so far and does not fall again. A picture that was
    // decoded and freed at once would therefore still show in the difference.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    QVERIFY(loadDataPicture(dir.path() + QLatin1Char('/'), QStringLiteral("mnf/"), QStringLiteral("BOMB"))
                .isNull());
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // The bound of 64 MB lies below the 96 MB that decoding the smaller picture would take, so
    // decoding either one would go past it.
    QVERIFY2(after.ru_maxrss - before.ru_maxrss <
                 64 * 1024, // kilobytes: nothing near the picture was allocated
             qPrintable(QString::number(after.ru_maxrss - before.ru_maxrss)));
}

void TestPictures::picturesUpToTheLimitDecode_data()
{
    QTest::addColumn<QImage::Format>("format");
    QTest::addColumn<int>("depth"); // bits a pixel, decoded
    QTest::newRow("8 bits a channel") << QImage::Format_RGB32 << 32;
    // The same number of pixels takes twice the memory here, 7.92 MB against 3.96 MB. A limit that
    // counted bytes at 4 a pixel would refuse this row and pass the other.
    QTest::newRow("16 bits a channel") << QImage::Format_RGBX64 << 64;
}

void TestPictures::picturesUpToTheLimitDecode()
{
    QFETCH(QImage::Format, format);
    QFETCH(int, depth);
    // 1000 x 990 is 990,000 pixels, against the limit of 1,000,000 passed below.
    const QSize size(1000, 990); // just under a limit of a megapixel
    QImage image(size, format);
    image.fill(Qt::gray);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Opened for both, since the same buffer is first written by save and then read by the reader.
    QVERIFY(buffer.open(QIODevice::ReadWrite));
    QVERIFY(image.save(&buffer, "PNG"));
    // Saving leaves the position at the end, where the reader would find no data.
    buffer.seek(0);
    QImageReader reader(&buffer, "png");
    QString error;
    const QImage read = readBoundedImage(reader, 1'000'000, &error);
    QVERIFY2(!read.isNull(), qPrintable(error));
    QCOMPARE(read.size(), size);
    // The depth is compared too, so a reader that got under the limit by reducing 16 bits a
    // channel to 8 would fail.
    QCOMPARE(read.depth(), depth);
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
