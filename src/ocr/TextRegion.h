// Where the marking is in a photo: the line of character-sized shapes of like height with the most members,
// and the lines beside it (a date code), found on a small copy.
#pragma once

#include "LeptonicaImage.h"

#include <QRect>

#include <optional>

namespace ocr {

struct TextRegion
{
    QRect rect;             // in the image's pixels, with a margin
    bool lightText = false; // light marks on a dark body
    bool vertical = false;  // the lines run top to bottom: the photo is turned a quarter
    double charHeight = 0;  // across the line, in the image's pixels
    double tiltDegrees = 0; // of the main line, clockwise, in [-45, 45]
    bool dotted = false;    // its characters are dots that only joined make shapes
};

std::optional<TextRegion> findTextRegion(Pix *grey);

} // namespace ocr
