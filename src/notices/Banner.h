// The scrolling banner of the main window and the timed page it counts towards.
//
// Each 20 ms tick moves the banner label one pixel to the left; once it lies wholly left of the panel
// (left edge strictly less than minus its width) the next tick puts it back at the window's outer width
// + 10. Each tick also counts the banner's ticks; on the tick that brings the count to the timed page's,
// with a timed page to open, the count goes back to 1 and the page is opened, once per run.
//
//   Banner::next({.left = -757, .width = 757, .windowWidth = 800}).left    -> -758 (still moves)
//   Banner::next({.left = -758, .width = 757, .windowWidth = 800}).left    -> 810  (restart)
//   Banner::next({.ticks = 149, .openUrlTicks = 150, .haveUrl = true})     -> ticks 1, openPage
#pragma once

#include <cstdint>

class QLabel;
class QTimer;
class QWidget;
struct ProgramState;

class Banner
{
public:
    struct State
    {
        int left = 0;
        int width = 0;
        int windowWidth = 0; // the main window's outer width, frame included
        int32_t ticks = 0;
        int32_t openUrlTicks = 0;
        bool haveUrl = false;
    };
    struct Step
    {
        int left = 0;
        bool restarted = false; // a restart is not repainted at once; a move is
        int32_t ticks = 0;
        bool openPage = false;
    };

    static int startLeft(int windowWidth) { return windowWidth + 10; }
    // One tick. The count stops at the 32-bit maximum (more than a year of scrolling) rather than wrap.
    static Step next(const State &state);
};

// Step 3 of the main window's creation: the label transparent and just beyond the window's right edge.
// The outer width counts once the window system reports a frame; before that (a window not yet shown
// and framed) it is the client width.
void placeBanner(QLabel *banner, QWidget *mainWindow);

// One tick of the main window's banner timer: moves the label, counts, and opens the timed page through
// the desktop's open action when its tick has come.
void bannerTick(QLabel *banner, QWidget *mainWindow, ProgramState &state);

// The label's mouse handling: entering it stops the timer, leaving it starts the timer again (a full
// interval before the next tick), a left click on it opens the maker's home page.
void connectBanner(QLabel *banner, QTimer *timer, QWidget *mainWindow);
