#include "BoundedImage.h"

#include "PngStructure.h"

#include <QFile>
#include <QImageReader>

namespace {

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

} // namespace

QString tooManyPixels(QSize size, int64_t maxPixels)
{
    return QStringLiteral("the picture is too large: %1 x %2 pixels, at most %3 megapixels are read")
        .arg(size.width())
        .arg(size.height())
        .arg(double(maxPixels) / 1e6);
}

QImage readBoundedImage(QImageReader &reader, int64_t maxPixels, QString *error)
{
    const QSize size = reader.size();
    if (!size.isValid()) {
        setError(error, QStringLiteral("not a readable image: %1").arg(reader.errorString()));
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
        setError(error, QStringLiteral("not a readable image: the file ends early"));
        return {};
    }
    QImage image = reader.read();
    if (image.isNull())
        setError(error, QStringLiteral("not a readable image: %1").arg(reader.errorString()));
    return image;
}
