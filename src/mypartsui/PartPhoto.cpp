#include "PartPhoto.h"

#include "myparts/Part.h"

#include <QBuffer>
#include <QImage>

#include <cmath>

namespace {

QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

QByteArray partPhotoPng(const QImage &image, const QRect &box)
{
    QImage picture = box.isNull() ? image : image.copy(box.intersected(image.rect()));
    QByteArray bytes = png(picture);
    // A PNG's size follows the pixel count roughly: shrink by the square root of the excess, with a margin,
    // until it fits.
    while (!picture.isNull() && bytes.size() > myparts::kMaxPhotoBytes) {
        const double factor = std::sqrt(double(myparts::kMaxPhotoBytes) / double(bytes.size())) * 0.9;
        const QSize size(std::max(1, int(picture.width() * factor)),
                         std::max(1, int(picture.height() * factor)));
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        bytes = png(picture);
    }
    return bytes;
}
