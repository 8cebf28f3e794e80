// The rows of the smart search best first: the candidates of SmartCandidates.h looked up and ordered by
// the table of steps in SmartRank.cpp (see SmartSearch.h for the order in words).
#pragma once

#include "SmartCandidates.h"
#include "SmartText.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace dataset {
class NeighbourIndex;
}

inline constexpr size_t kSmartRowLimit = 500;

// The rank (1 to 7) the change gives a row.
int smartRankOf(SmartChange change);

struct SmartHit
{
    uint32_t row; // of the table
    int rank;     // 1 to 7
    QString how;
};

// Rows of the table for a code, ascending; exact: the values equal to it, prefix: those starting with it
// (letter case ignored both).
using SmartRows = std::function<std::vector<uint32_t>(const QString &code)>;

// Whether a row found may be shown; a row refused does not count toward the limit.
using SmartKeep = std::function<bool(uint32_t row)>;

// The ranked rows, in order, at most `limit`; rank 7 only with the codes' neighbour index.
std::vector<SmartHit> smartRank(const QString &typed, const SmartRows &exactRows, const SmartRows &prefixRows,
                                const dataset::NeighbourIndex *near = nullptr, size_t limit = kSmartRowLimit);
std::vector<SmartHit> smartRank(const SmartText &typed, const SmartRows &exactRows,
                                const SmartRows &prefixRows, const dataset::NeighbourIndex *near,
                                size_t limit, const SmartKeep &keep = {});

// The text as the prefix rank looks it up: the normal form of 2 or more characters, else "".
QString smartPrefixOf(const SmartText &typed);
