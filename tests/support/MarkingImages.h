// Photos of part markings, drawn: a chip body with a marking code (and sometimes a date-code line), in one
// of the fonts Debian ships or as dot-matrix dots, turned, tilted, blurred, noisy, unevenly lit and JPEG
// compressed. The same seed always gives the same picture. Needs a QGuiApplication (fonts).
// The varied set draws its own way (not the clean and hard sets' code), so that a reader tuned on those
// two meets looks it was not tuned on.
#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

namespace markings {

enum class Difficulty {
    Clean, // good contrast, moderate noise and blur, characters at least 16 px high, the chip alone
    Hard,  // everything: small characters, low contrast, strong blur and noise, a board around the chip
    // Drawn another way: more faces (narrow, geometric), condensed lines, laser-etched, printed or dotted
    // lettering, textured bodies with bevels, dimples and leads, boards with their own print, glare,
    // perspective, focus blur; capitals 12 to 80 px high, one to three lines.
    Varied,
};

struct Marking
{
    QImage image;
    QString code;     // 2 to 5 letters and digits
    QString dateCode; // the second line, or empty
    // Clockwise quarter turns applied to the drawing, in degrees: reading it back needs the opposite.
    int turn = 0;
    QString font; // what drew it, for figures per font
    QString look; // printed, etched or dotted (the varied set; empty in the others)
};

Marking generate(uint32_t seed, Difficulty difficulty);

// Pictures within the photo limit made to cost a reading the most: the benchmark times each, and the tests
// read some to show a reading stays bounded.
enum class WorstCase {
    DotGrid,     // 13,333 x 300 pixels of 4 x 8-pixel dots: thousands of like shapes in rows
    LongStrip,   // 40,000 x 1,000 pixels: a marking repeated along a strip
    Noise,       // 6,000 x 6,000 pixels of random grey
    TextClutter, // 6,000 x 4,000 pixels of a board's print: short codes in many sizes and turns
    LargePhoto,  // a drawn hard marking enlarged to about 40 megapixels
};
inline constexpr WorstCase allWorstCases[] = {WorstCase::DotGrid, WorstCase::LongStrip, WorstCase::Noise,
                                              WorstCase::TextClutter, WorstCase::LargePhoto};
const char *worstCaseName(WorstCase which);
QImage worstCase(WorstCase which);

} // namespace markings
