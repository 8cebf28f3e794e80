// The program's named colours, as the forms give them.
#pragma once

#include <QColor>

namespace Colors {
inline const QColor navy(0, 0, 128);
inline const QColor red(255, 0, 0);
inline const QColor maroon(128, 0, 0);
inline const QColor fuchsia(255, 0, 255);
inline const QColor blue(0, 0, 255);
inline const QColor yellow(255, 255, 0);
} // namespace Colors
