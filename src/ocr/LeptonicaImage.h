// Leptonica images owned by a unique_ptr, and a QImage turned into one.
#pragma once

#include <QImage>

#include <leptonica/allheaders.h>

#include <memory>

namespace ocr {

struct PixDeleter
{
    void operator()(Pix *pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// The image in 8-bit grey.
PixPtr greyPix(const QImage &image);

} // namespace ocr
