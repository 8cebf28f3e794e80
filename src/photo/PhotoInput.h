// What a drop or a paste hands over as a photo: a file to load, or a picture already decoded.
//
//   drop of /tmp/a.txt (a local file)          -> path "/tmp/a.txt" (the window says it is no image)
//   paste of a copied /tmp/a.png               -> path "/tmp/a.png"
//   paste of a copied /tmp/a.txt               -> none (the text is pasted as usual)
//   drop or paste of image data                -> that image
//   plain text, a web address                  -> none
#pragma once

#include <QImage>
#include <QString>

#include <optional>

class QMimeData;

struct PhotoInput
{
    QString path; // a local file, loaded with its size checked before decoding
    QImage image; // or a picture already decoded (pasted or dragged image data)
};

enum class PhotoGesture {
    Drop,  // any local file: dropping a file has no other meaning in the program
    Paste, // only a file named as an image: a copied text file pastes its name as text
};

std::optional<PhotoInput> photoFromMime(const QMimeData &mime, PhotoGesture gesture);
