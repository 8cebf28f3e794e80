#include "PhotoInput.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QMimeDatabase>
#include <QUrl>

namespace {

bool namedAsImage(const QString &path)
{
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name().startsWith(u"image/");
}

// The first local file the gesture takes as a photo, or empty.
QString photoPath(const QMimeData &mime, PhotoGesture gesture)
{
    if (mime.hasUrls()) {
        for (const QUrl &url : mime.urls()) {
            if (!url.isLocalFile())
                continue;
            const QString path = url.toLocalFile();
            if (gesture == PhotoGesture::Drop || namedAsImage(path))
                return path;
        }
    }
    return {};
}

// A spreadsheet cell copies its text and a picture of itself: pasted into a text, the text is meant.
bool textComesFirst(const QMimeData &mime, PhotoGesture gesture)
{
    return gesture == PhotoGesture::Paste && mime.hasFormat(QStringLiteral("text/plain")) &&
           !mime.text().isEmpty();
}

} // namespace

std::optional<PhotoInput> photoFromMime(const QMimeData &mime, PhotoGesture gesture)
{
    // A file comes first: loading it checks its size before decoding, where image data is already decoded.
    if (QString path = photoPath(mime, gesture); !path.isEmpty())
        return PhotoInput{std::move(path), {}};
    if (mime.hasImage() && !textComesFirst(mime, gesture)) {
        QImage image = qvariant_cast<QImage>(mime.imageData());
        if (!image.isNull())
            return PhotoInput{{}, std::move(image)};
    }
    return std::nullopt;
}

bool mayHoldPhoto(const QMimeData &mime, PhotoGesture gesture)
{
    return !photoPath(mime, gesture).isEmpty() || (mime.hasImage() && !textComesFirst(mime, gesture));
}

bool acceptPhotoDrag(QDragMoveEvent &event)
{
    if (!mayHoldPhoto(*event.mimeData(), PhotoGesture::Drop))
        return false;
    event.acceptProposedAction();
    return true;
}

std::optional<PhotoInput> takePhotoDrop(QDropEvent &event)
{
    auto input = photoFromMime(*event.mimeData(), PhotoGesture::Drop);
    if (input)
        event.acceptProposedAction();
    return input;
}

std::optional<PhotoInput> photoFromClipboard(PhotoGesture gesture)
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    return mime ? photoFromMime(*mime, gesture) : std::nullopt;
}
