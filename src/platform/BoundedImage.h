// Pictures are untrusted input: a small file may claim a huge picture (a decompression bomb). The size the
// file's header states is checked before anything is decoded.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

class QImageReader;

// The picture the reader points at, decoded; a null image and a one-line reason in *error (when given)
// when it is unreadable or has more than maxPixels pixels, the latter found before decoding. Up to
// maxPixels, Qt's own allocation limit does not stand in the way.
QImage readBoundedImage(QImageReader &reader, int64_t maxPixels, QString *error = nullptr);

// The reason readBoundedImage gives for a picture of size above maxPixels.
QString tooManyPixels(QSize size, int64_t maxPixels);
