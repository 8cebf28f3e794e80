#include "BoundedImage.h"

#include <QImageReader>

namespace {

void setError(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

} // namespace

QImage readBoundedImage(QImageReader &reader, int64_t maxPixels, QString *error)
{
    const QSize size = reader.size();
    if (!size.isValid()) {
        setError(error, QStringLiteral("not a readable image: %1").arg(reader.errorString()));
        return {};
    }
    const int64_t pixels = int64_t(size.width()) * size.height();
    if (pixels > maxPixels) {
        setError(error,
                 QStringLiteral("the picture is too large: %1 x %2 pixels, at most %3 megapixels are read")
                     .arg(size.width())
                     .arg(size.height())
                     .arg(double(maxPixels) / 1e6));
        return {};
    }
    // Also a bound should a decoder produce more than its header said: 4 bytes a pixel at the limit.
    reader.setAllocationLimit(int(maxPixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read();
    if (image.isNull())
        setError(error, QStringLiteral("not a readable image: %1").arg(reader.errorString()));
    return image;
}
