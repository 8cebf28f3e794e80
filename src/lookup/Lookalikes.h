// Characters a reader, a person or a camera, takes for one another on a part's marking: look-alikes,
// and the characters a marking turned upside down shows. Plain Qt Core, so that the photo reader can use
// the same classes without the search behind them.
//
// Look-alike classes, any letter case: 0 O D Q | 1 I L | 2 Z | 5 S | 6 G | 8 B | U V.
//
// Turned 180 degrees: themselves 0 1 8 H I N O S X Z o s x z; each other 6 9, M W, u n, p d, b q, 7 L,
// A V, 4 h, 3 E. A letter with no turned form in the case given takes that of its other case (m -> W,
// U -> n, a -> V, H -> H), since a marking is typed in either case. The pairs are what the glyphs of
// marking fonts (sans-serif, laser-etched, dot-matrix) show turned: an A without its bar reads as V, the
// open 4 as h, the E as 3.
//
//   smartFoldLookalikes("iaM") -> "1AM";  smartFoldLookalikes("qS8") -> "058"
//   turnedUpsideDown(U"WV1") -> U"1AM";  turnedUpsideDown(U"hISS") -> U"SSI4"
//   turnedUpsideDown(U"K1") -> U"" (K has no turned form)
#pragma once

#include <QString>

#include <string>
#include <vector>

// The other members of the character's look-alike class, in class order, upper case; none for a character
// in no class.
std::vector<char32_t> lookAlikeReplacements(char32_t c);

// True when both characters are in one look-alike class (letter case ignored).
bool areLookAlikes(char32_t a, char32_t b);

// Each character replaced by the first member of its look-alike class, letters in upper case, others
// kept: two codes that may be misreadings of each other by look-alikes fold to the same text.
QString smartFoldLookalikes(const QString &code);

// The character as it reads turned 180 degrees, or 0 when it reads as none.
char32_t turnedForm(char32_t c);

// The text as it reads turned 180 degrees (order reversed, every character turned); empty when a
// character has no turned form.
std::u32string turnedUpsideDown(const std::u32string &text);
