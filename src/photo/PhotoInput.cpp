#include "PhotoInput.h"

#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace {

bool namedAsImage(const QString &path)
{
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(u"image/");
}

} // namespace

std::optional<PhotoInput> photoFromMime(const QMimeData &mime, PhotoGesture gesture)
{
    // A file comes first: loading it checks its size before decoding, where image data is already decoded.
    if (mime.hasUrls()) {
        for (const QUrl &url : mime.urls()) {
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            if (gesture == PhotoGesture::Drop || namedAsImage(path))
                return PhotoInput{path, {}};
        }
    }
    if (mime.hasImage()) {
        QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull())
            return PhotoInput{{}, std::move(image)};
    }
    return std::nullopt;
}
