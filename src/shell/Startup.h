// The program's start-up sequence: splash, application title, the three windows in order, message loop.
#pragma once

#include <QIcon>

inline constexpr const char *kApplicationTitle = "Brennik-Quorvel";

// The program's icon in the sizes a window system asks for; every window and message box shows it.
QIcon applicationIcon();

int runApplication(int &argc, char **argv);
