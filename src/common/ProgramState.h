// What the program keeps for the whole run besides its windows. The main window owns the one instance
// and hands it to whoever reads or changes a part of it (the tip and package windows, the info file, the
// banner, the search), so each signature says who does. Everything starts empty, 0 or false.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

// One notice of the info file, as the tip window shows it.
struct Notice
{
    QString text;
    QString link;
};

struct ProgramState
{
    // From the info file, read once at start-up (InfoFile.h).
    QString announcedVersion;      // FREE_VER: the newest program version
    QString announcedDownload;     // FREE_FILEPATH: where to get it
    QString dataVersion;           // DB_VER
    QString dataDownload;          // DB_FILEPATH
    std::array<Notice, 5> notices; // AD_STRING / URL_STRING, AD_STRING1 / URL_STRING1 ...
    QString timedPage;             // OPEN_NOW: opened once by the banner's count, then emptied
    int32_t timedPageTicks = 0;    // OPEN_URL_TIME x 50: banner ticks until the timed page opens

    // The banner's tick count and the tip window's rotation (the notice after the one shown, from 1).
    int32_t bannerTicks = 0;
    int32_t nextNotice = 0;

    // Main window.
    QString appDir;
    QString busyText; // what the busy panel says while a search runs
    bool makerLinkActive = false;

    // Package window: shown and refreshed by the grid; a drawing being dragged from a pressed point.
    bool packageWindowOpen = false;
    bool dragging = false;
    int dragX = 0;
    int dragY = 0;
};
