// A PNG file's chunk structure, walked without decoding: a file cut off before its last chunk makes the
// PNG library print its own complaint on standard error as it decodes, beside the reason we give.
//
//   a whole PNG                                  -> false
//   the same file cut in half (inside IDAT)      -> true
//   a file that is no PNG at all                 -> false (other checks answer for it)
#pragma once

class QIODevice;

// Whether the PNG from the device's current position ends before its IEND chunk does. The position is
// left where it was; a device that cannot seek is never said to end early.
bool pngEndsEarly(QIODevice &device);
