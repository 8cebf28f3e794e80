// Where a second window opens beside the main window. All rectangles are whole windows, frames included,
// in screen coordinates; the result is the second window's top-left corner.
//
//   beside {0,0 800x600}, window 400x300, screen {0,0 1280x1024}       -> (800, 0)    right of it
//   beside {700,0 500x600}, window 400x300, screen {0,0 1280x1024}     -> (300, 0)    left of it
//   beside {100,800 800x224}, window 300x400, screen {0,0 1280x1024}   -> (900, 624)  right, lifted on
//   beside {100,0 1080x600}, window 600x400, screen {0,0 1280x1024}    -> (100, 600)  below: covers nothing
//   beside {300,0 900x900}, window 600x500, screen {0,0 1280x1024}     -> (0, 0)      screen's left edge
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Right of `anchor` where the screen has room for the whole window, else left of it, else wherever on the
// screen it covers the least of `anchor` (right, left, below, above, in that order on a tie). Level with
// the anchor's top, moved up or down as far as it takes to be whole on the screen. A window larger than
// the screen keeps its top-left corner on it, so its title bar can be reached.
QPoint placeBeside(const QRect &anchor, const QSize &window, const QRect &screen);
