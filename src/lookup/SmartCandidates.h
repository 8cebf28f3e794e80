// The codes a typed marking may stand for, each with the change that makes it and the "how" text the grid
// shows (the rules and their order: SmartSearch.h; the ranks: SmartRank.h).
#pragma once

#include "SmartText.h"

#include <QList>
#include <QString>

namespace dataset {
class NeighbourIndex;
}

// How a candidate differs from the text typed.
enum class SmartChange {
    Same,          // the text itself
    OneLookAlike,  // one look-alike character replaced
    TwoLookAlikes, // two replaced
    Turned,        // read upside down, perhaps with look-alikes of the turned text replaced
    Dropped,       // a character or a word beside the code left out, perhaps the code read as above
    Prefix,        // the start of a stored code
    Replaced,      // one character different, not a look-alike
    Missing,       // one character missing
    Extra,         // one character extra
};

struct SmartCandidate
{
    SmartChange change;
    QString code;
    QString how;
    int position = 0; // Replaced, Missing, Extra: where in the code the change is
};

// Candidates of the changes Same to Dropped for the text, in the order of SmartSearch.h, each code once
// (letter case ignored) at its first place. A blank text gives the one candidate "", as a blank search
// for a code finds the empty codes.
QList<SmartCandidate> smartCandidates(const QString &typed);
QList<SmartCandidate> smartCandidates(const SmartText &typed);

// Candidates of the changes Replaced, Missing and Extra: the stored codes one character away from the text
// (found in their neighbour index), in that order, each by position; each code once. None for a text of
// fewer than three characters or a long one.
QList<SmartCandidate> smartNearCandidates(const SmartText &typed, const dataset::NeighbourIndex &codes);
