// What a drop or a paste hands over as a photo: a file to load, or a picture already decoded.
//
//   drop of /tmp/a.txt (a local file)          -> path "/tmp/a.txt" (the window says it is no image)
//   paste of a copied /tmp/a.png               -> path "/tmp/a.png"
//   paste of a copied /tmp/a.txt               -> none (the text is pasted as usual)
//   drop or paste of image data                -> that image
//   paste of text beside image data (a cell)   -> none (the text is pasted); dropped: that image
//   plain text, a web address                  -> none
#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QDragMoveEvent;
class QDropEvent;
class QMimeData;

struct PhotoInput
{
    QString path; // a local file, loaded with its size checked before decoding
    QImage image; // or a picture already decoded (pasted or dragged image data)
};

enum class PhotoGesture {
    Drop,  // any local file: dropping a file has no other meaning in the program
    Paste, // only a file named as an image, or image data without text: a copied text file pastes its name
};

std::optional<PhotoInput> photoFromMime(const QMimeData &mime, PhotoGesture gesture);

// Whether photoFromMime may find a photo, without decoding anything: for a drag still moving, asked at
// every move. Image data that does not decode passes here and is refused at the drop.
bool mayHoldPhoto(const QMimeData &mime, PhotoGesture gesture);

// A drag entering or moving: accepted, and true, when it may bring a photo.
bool acceptPhotoDrag(QDragMoveEvent &event);
// The photo a drop brings, the drop then accepted; none leaves the drop to others.
std::optional<PhotoInput> takePhotoDrop(QDropEvent &event);
// The photo on the clipboard, if any.
std::optional<PhotoInput> photoFromClipboard(PhotoGesture gesture);
