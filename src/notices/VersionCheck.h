// Step 6 of the main window's creation: the running version in the title, and the upgrade offer when
// the info file announces a different one.
#pragma once

#include <QString>

class QWidget;
struct ProgramState;

inline const QString kTitlePrefix = QStringLiteral("Brennik-Quorvel Free v");

// The title becomes kTitlePrefix + Get_version(). When "FREE_VER" is not empty and differs from the running
// version in any character (no trimming, no numeric meaning), the user is asked; Yes opens "FREE_FILEPATH".
// An empty "FREE_VER" announces nothing and asks nothing.
void versionStep(QWidget *mainWindow, const ProgramState &state);
