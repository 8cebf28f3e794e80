// The rows of the smart search best first: the candidates of SmartCandidates.h looked up and ordered by
// the table of steps in SmartRank.cpp (see SmartSearch.h for the order in words).
#pragma once

#include "SmartCandidates.h"
#include "SmartText.h"

#include <cstdint>
#include <functional>
#include <unordered_set>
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

inline constexpr int kSmartRankCount = 7;

// One table's rows taken rank by rank, so that tables ranked together share one limit: all of a rank's rows
// of one table, then of the next, before the next rank. A row reached again keeps its first place. Holds
// `typed` and `candidates` (smartCandidates(typed), made once for every table) by reference.
class SmartRanker
{
public:
    SmartRanker(const SmartText &typed, const QList<SmartCandidate> &candidates, SmartRows exactRows,
                SmartRows prefixRows, const dataset::NeighbourIndex *near, SmartKeep keep = {});

    // Appends the rows of `rank` (1 to 7) not taken before, each as row + rowOffset, while `hits` holds
    // fewer than `limit`; false once it holds `limit`.
    bool takeRank(int rank, std::vector<SmartHit> &hits, size_t limit, uint32_t rowOffset = 0);

private:
    const SmartText &typed_;
    const QList<SmartCandidate> &candidates_;
    SmartRows exactRows_;
    SmartRows prefixRows_;
    const dataset::NeighbourIndex *near_;
    SmartKeep keep_;
    std::unordered_set<uint32_t> seen_;
    QList<SmartCandidate> nearby_;
    bool nearbyMade_ = false;
};

// The ranked rows, in order, at most `limit`; rank 7 only with the codes' neighbour index.
std::vector<SmartHit> smartRank(const QString &typed, const SmartRows &exactRows, const SmartRows &prefixRows,
                                const dataset::NeighbourIndex *near = nullptr, size_t limit = kSmartRowLimit);
std::vector<SmartHit> smartRank(const SmartText &typed, const SmartRows &exactRows,
                                const SmartRows &prefixRows, const dataset::NeighbourIndex *near,
                                size_t limit, const SmartKeep &keep = {});

// The text as the prefix rank looks it up: the normal form of 2 or more characters, else "".
QString smartPrefixOf(const SmartText &typed);
