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

std::optional<Photo_input> Photo_from_mime(const QMimeData &mime, Photo_gesture gesture)
{
    // A file comes first: loading it checks its size before decoding, where image data is already decoded.
    if (mime.hasUrls()) {
        for (const QUrl &url : mime.urls()) {
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            if (gesture == Photo_gesture::Drop || namedAsImage(path))
                return Photo_input{path, {}};
        }
    }
    if (mime.hasImage()) {
        QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull())
            return Photo_input{{}, std::move(image)};
    }
    return std::nullopt;
}
