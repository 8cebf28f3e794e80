// Where the marking may be in a photo: lines of character-sized shapes of like height, those with the most
// members first, each with the lines beside it (a date code), found on a small copy; then the lines inside
// the places found, looked at alone.
#pragma once

#include "LeptonicaImage.h"

#include <QRect>

#include <vector>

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

// The likeliest places first, each a different line: up to `most` of them, then up to as many again found
// inside those. When stop answers yes: what was found by then, possibly nothing.
std::vector<TextRegion> findTextRegions(Pix *grey, int most, const Stop &stop);

} // namespace ocr
