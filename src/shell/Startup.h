// The program's start-up sequence: splash, application title, the three windows in order, message loop.
#pragma once

inline constexpr const char *kApplicationTitle = "Brennik-Quorvel";

int runApplication(int &argc, char **argv);
