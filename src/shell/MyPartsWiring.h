// The user's parts joined to the main window (src/mypartsui): its searches, grid, details and search bar.
#pragma once

class Tmainf;

// The parts of the application directory's store (opened at the first search).
void attachMyParts(Tmainf &window);
