// Leptonica images owned by a unique_ptr, and a QImage turned into one.
#pragma once

#include <QImage>
#include <QRect>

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

// The part of pix inside rect (clipped to pix), or null when none is.
PixPtr clipPix(Pix *pix, const QRect &rect);

// The 8-bit grey pix thresholded as a whole at Otsu's level: the dark side as foreground.
PixPtr otsuBinary(Pix *grey);

// Enlarged copies are kept below this many pixels whatever the picture's shape: a long thin strip under the
// photo limit would otherwise grow to hundreds of megabytes.
inline constexpr double kScaledPixelBudget = 4'000'000;

// scale, lowered where needed so a width x height image scaled by it stays within kScaledPixelBudget.
double withinPixelBudget(double scale, int width, int height);

} // namespace ocr
