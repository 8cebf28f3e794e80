// Leptonica images owned by a unique_ptr, and a QImage turned into one.
#pragma once

#include <QImage>
#include <QRect>

#include <leptonica/allheaders.h>

#include <functional>
#include <memory>

namespace ocr {

struct PixDeleter
{
    void operator()(Pix *pix) const { pixDestroy(&pix); }
};
using PixPtr = std::unique_ptr<Pix, PixDeleter>;

// Asked between the steps of a long piece of work, and every so often within one: yes ends it at once.
using Stop = std::function<bool()>;

// The image in 8-bit grey; null when stop (if set) answers yes on the way.
PixPtr greyPix(const QImage &image, const Stop &stop = {});

// The part of pix inside rect (clipped to pix), or null when none is.
PixPtr clipPix(Pix *pix, const QRect &rect);

// The 8-bit grey pix thresholded as a whole at Otsu's level: the dark side as foreground.
PixPtr otsuBinary(Pix *grey);

// Enlarged copies are kept below this many pixels whatever the picture's shape: a long thin strip under the
// photo limit would otherwise grow to hundreds of megabytes.
inline constexpr double kScaledPixelBudget = 4'000'000;

// scale, lowered where needed so a width x height image scaled by it stays within budget pixels.
double withinPixelBudget(double scale, int width, int height, double budget = kScaledPixelBudget);

} // namespace ocr
