// Decorative artwork of the tip window, drawn rather than shipped as a file.
#pragma once

#include <QPixmap>

// A blue circuit board with traces, pads and a chip, 139 x 225 pixels.
QPixmap circuitBoardArtwork();
// The window icon: a small chip on the same blue.
QPixmap tipWindowIcon();
