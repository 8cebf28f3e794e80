// Words after the code in the seventh search mode narrow its result: a package name (aliases equal, see
// Packages.h), a measured body size in millimetres, or a maker. Several words must all hold; a word that is
// none of these keeps its meaning in the smart search (a date word, dropped). The code is the first word.
//
//   "1A SOT-23"          the rows of 1A whose Case is SOT-23 or an alias of it (TO-236AB ...)
//   "1a sot23 nxp"       ... and whose maker is NXP
//   "1A 2,9 × 1,3 mm"    ... whose Case is a package of that body (SOT-23, SOT-143 ...)
//   "1AM 2318"           no narrowing word: the smart search as without narrowing
//
// A maker word matches a row whose mnf value, trimmed, equals it, or whose abbreviation does (the text
// before the comma, as the details panel finds the logo) or the name after that comma; letter case ignored.
// A package word is one of the package table or a Case value of the data itself (compared by key). Only the
// first kNarrowWordLimit words after the code are read for narrowing; the rest keep their smart-search
// meaning, so a pasted text costs what it costs today.
#pragma once

#include "SmartSearch.h"

#include <QString>

#include <vector>

class DataSet;

inline constexpr qsizetype kNarrowWordLimit = 16;

struct NarrowedSearch
{
    std::vector<SmartHit> hits;
    // What lbl16 says: the words read and what they narrowed to, and which word left no row; empty when
    // no word narrowed.
    QString summary;
};

// smartSearch (SmartSearch.h) with the narrowing words of `typed` applied.
NarrowedSearch narrowedSmartSearch(DataSet &qry1, const QString &typed);
