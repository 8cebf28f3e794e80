// The program's fonts. The families it was designed with rarely exist on Linux; fontconfig then falls back
// to a font that has the glyphs (the Chinese texts must never render as boxes).
#pragma once

#include <QFont>

// "微软雅黑" at a character height in pixels, falling back to a CJK sans-serif.
QFont yaheiFont(int pixelHeight, bool bold = false);
// Tahoma at a character height in pixels, falling back to a Latin sans-serif.
QFont tahomaFont(int pixelHeight, bool bold = false, bool italic = false);

// `font` made smaller a pixel at a time, down to `smallestPixelHeight`, until `text` fits in `width`
// pixels; that small when it never does.
QFont shrunkToFit(QFont font, const QString &text, int width, int smallestPixelHeight);
