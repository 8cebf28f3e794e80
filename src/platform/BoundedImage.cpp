#include "BoundedImage.h"

#include "PngStructure.h"

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>

namespace {

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

QString unreadableImage(const QImageReader &reader)
{
    return QCoreApplication::translate("BoundedImage", "不是可读的图片：%1").arg(reader.errorString());
}

} // namespace

QString tooManyPixels(QSize size, int64_t maxPixels)
{
    return QCoreApplication::translate("BoundedImage", "图片太大：%1 × %2 像素，最多读取 %3 百万像素")
        .arg(size.width())
        .arg(size.height())
        .arg(double(maxPixels) / 1e6);
}

QImage readBoundedImage(QImageReader &reader, int64_t maxPixels, QString *error)
{
    const QSize size = reader.size();
    if (!size.isValid()) {
        setError(error, unreadableImage(reader));
        return {};
    }
    const int64_t pixels = int64_t(size.width()) * size.height();
    if (pixels > maxPixels) {
        setError(error, tooManyPixels(size, maxPixels));
        return {};
    }
    // Also a bound should a decoder produce more than its header said: at the limit, 8 bytes a pixel, as a
    // 16-bit PNG decodes to 16 bits a channel.
    reader.setAllocationLimit(int(maxPixels * 8 / (1024 * 1024)) + 1);
    // Decoding a cut-off PNG would print the PNG library's own complaint on standard error.
    if (QFile file(reader.fileName());
        !reader.fileName().isEmpty() && file.open(QIODevice::ReadOnly) && pngEndsEarly(file)) {
        setError(error, QCoreApplication::translate("BoundedImage", "不是可读的图片：文件提前结束"));
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        setError(error, unreadableImage(reader));
    return image;
}
