// The info file: fetched from the maker's server at every start, kept as "Freeinfo.ini" with a backup of
// the last good copy, "Freeinfo_bak.ini", and read once into the program-wide values. Both live in the
// writable directory (AppDir.h): the application directory, or the user's data directory where the
// application directory cannot be written; there it is created on first use and seeded with the backup
// shipped in the application directory.
#pragma once

#include "platform/HttpGet.h"

struct ProgramState;

#include <QByteArray>
#include <QString>

inline const QString kInfoFileName = QStringLiteral("Freeinfo.ini");
inline const QString kInfoBackupName = QStringLiteral("Freeinfo_bak.ini");

enum class FetchOutcome {
    Stored,      // fetched: both files now hold the body
    Restored,    // not fetched: the backup was copied over the info file
    Kept,        // not fetched, no backup: the info file is as it was (or still missing)
    WriteFailed, // fetched, but the info file could not be written: reported; the backup is untouched
};

// Step 1 of the main window's creation. GETs the info file URL setting, handling the thread's events
// meanwhile (see httpGetKeepingEventsFlowing). A body counts as fetched only
// when it reads as an info file with a valid "OPEN_URL_TIME"; anything else is a failed fetch, which is
// silent. Both files are replaced atomically (a temporary file, then a rename), never left half-written.
// A failed write is shown in the standard error box here, so that the later steps still run: this step
// never throws.
FetchOutcome fetchInfoFile(const HttpLimits &limits = {});

// Whether bytes read as an info file: "OPEN_URL_TIME" in [OTHERS] converts as a whole number.
bool isInfoFile(const QByteArray &bytes);

// Step 5 of the main window's creation: the sixteen keys, in order, into the program's state.
// "OPEN_URL_TIME" x 50 becomes the tick count, computed in 64 bits and clamped to the 32-bit range.
// Throws ConvertError when "OPEN_URL_TIME" is no whole number, after the other fifteen are stored.
void Read_info(ProgramState &state);
