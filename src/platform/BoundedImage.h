// Pictures are untrusted input: a small file may claim a huge picture (a decompression bomb). The size the
// file's header states is checked before anything is decoded.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

class QImageReader;

inline constexpr int64_t Picture_pixel_limit = 40'000'000;

// The picture the reader points at, decoded; a null image and a one-line reason in *error (when given)
// when it is unreadable or above Picture_pixel_limit pixels, the latter found before decoding.
QImage Read_bounded_image(QImageReader &reader, QString *error = nullptr);
