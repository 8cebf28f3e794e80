/*
 * Looks the candidates up and orders the rows found. kOrder is the single table of that order:
 * takeRank walks its steps for one rank, and the step's Within value selects how rows are
 * gathered. A SmartRanker remembers the rows it has met, so ranks must be asked for in ascending
 * order for a row to appear at its best one. smartRank does this for a single table; callers with
 * more tables drive takeRank themselves.
 */
#include "SmartRank.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>

namespace {

// How the rows of one step stand among themselves.
enum class Within {
    Candidates, // by candidate in the order made, each candidate's rows in table order
    Table,      // in table order (one lookup)
    Positions,  // by position; the rows of one position's candidates together, in table order
};

struct Step
{
    SmartChange change;
    // Steps may share a rank. Among the three of rank 7 the order of the array puts Replaced
    // before Missing before Extra.
    int rank;
    Within within;
};

// The order of the rows: by step, then as the step says. A row reached again keeps its first place.
constexpr std::array<Step, 9> kOrder{{
    {SmartChange::Same, 1, Within::Candidates},
    {SmartChange::OneLookAlike, 2, Within::Candidates},
    {SmartChange::TwoLookAlikes, 3, Within::Candidates},
    {SmartChange::Turned, 4, Within::Candidates},
    {SmartChange::Dropped, 5, Within::Candidates},
    {SmartChange::Prefix, 6, Within::Table},
    {SmartChange::Replaced, 7, Within::Positions},
    {SmartChange::Missing, 7, Within::Positions},
    {SmartChange::Extra, 7, Within::Positions},
}};

} // namespace

int smartRankOf(SmartChange change)
{
    for (const Step &step : kOrder) {
        if (step.change == change)
            return step.rank;
    }
    // Every enumerator has a step above, so this is left for a value outside the enum.
    return 0;
}

QString smartPrefixOf(const SmartText &typed)
{
    // Two code points take at most four UTF-16 units, so the start is enough to count; what is
    // returned is the whole normal form. "1A" gives "1A", "1" gives "".
    return smartCharacterCount(QStringView(typed.normal).left(4), 2) >= 2 ? typed.normal : QString();
}

std::vector<SmartHit> smartRank(const QString &typed, const SmartRows &exactRows, const SmartRows &prefixRows,
                                const dataset::NeighbourIndex *near, size_t limit)
{
    return smartRank(SmartText(typed), exactRows, prefixRows, near, limit);
}

std::vector<SmartHit> smartRank(const SmartText &typed, const SmartRows &exactRows,
                                const SmartRows &prefixRows, const dataset::NeighbourIndex *near,
                                size_t limit, const SmartKeep &keep)
{
    const QList<SmartCandidate> candidates = smartCandidates(typed);
    SmartRanker ranker(typed, candidates, exactRows, prefixRows, near, keep);
    std::vector<SmartHit> hits;
    // The work is done in the condition, which also ends the loop once the limit is reached.
    for (int rank = 1; rank <= kSmartRankCount && ranker.takeRank(rank, hits, limit); ++rank) {
    }
    return hits;
}

SmartRanker::SmartRanker(const SmartText &typed, const QList<SmartCandidate> &candidates, SmartRows exactRows,
                         SmartRows prefixRows, const dataset::NeighbourIndex *near, SmartKeep keep)
    : typed_(typed), candidates_(candidates), exactRows_(std::move(exactRows)),
      prefixRows_(std::move(prefixRows)), near_(near), keep_(std::move(keep))
{}

bool SmartRanker::takeRank(int rank, std::vector<SmartHit> &hits, size_t limit, uint32_t rowOffset)
{
    // False once the limit is reached.
    const auto takeRow = [&](uint32_t row, const QString &how) {
        // The row is marked as seen before keep is asked, so a refused row is not asked about
        // again at a later rank.
        if (seen_.insert(row).second && (!keep_ || keep_(row)))
            hits.push_back({row + rowOffset, rank, how});
        return hits.size() < limit;
    };
    const auto take = [&](const std::vector<uint32_t> &rows, const QString &how) {
        for (const uint32_t row : rows) {
            if (!takeRow(row, how))
                return false;
        }
        return true;
    };
    // takeRow appends before it compares, so a list already filled by another table, or a limit of
    // 0, has to be caught here.
    if (hits.size() >= limit)
        return false;

    std::vector<std::pair<uint32_t, qsizetype>> groupRows; // row, candidate
    for (const Step &step : kOrder) {
        if (step.rank != rank)
            continue;
        if (step.within == Within::Table) {
            // Rows equal to the text start with it too; rank 1 has already put them in seen_, so
            // they are not repeated here.
            const QString prefix = smartPrefixOf(typed_);
            if (!prefix.isEmpty() &&
                !take(prefixRows_(prefix), QCoreApplication::translate("SmartSearch", "代号开头相同")))
                return false;
            continue;
        }
        if (step.within == Within::Candidates) {
            // Candidates of different changes may be mixed in the list; filtering by change keeps
            // their order within the step.
            for (const SmartCandidate &candidate : candidates_) {
                if (candidate.change == step.change && !take(exactRows_(candidate.code), candidate.how))
                    return false;
            }
            continue;
        }
        if (!near_)
            continue;
        // Made at the first step that needs it and shared by the other steps of the rank. The flag
        // is separate because an empty list is a valid result.
        if (!nearbyMade_) {
            nearby_ = smartNearCandidates(typed_, *near_);
            nearbyMade_ = true;
        }
        // Each pass takes one run of neighbours with the same change and position, so such
        // candidates must stand next to each other in nearby_.
        for (qsizetype first = 0; first < nearby_.size();) {
            if (nearby_[first].change != step.change) {
                ++first;
                continue;
            }
            qsizetype end = first;
            groupRows.clear();
            for (; end < nearby_.size() && nearby_[end].change == step.change &&
                   nearby_[end].position == nearby_[first].position;
                 ++end) {
                for (const uint32_t row : exactRows_(nearby_[end].code))
                    groupRows.emplace_back(row, end);
            }
            // Puts the position's rows in table order whichever candidate found them: "1am" with
            // rows 7 and 9 and "1cm" with row 3 give 3, 7, 9. The candidate index travels along to
            // find the "how" text.
            std::sort(groupRows.begin(), groupRows.end());
            for (const auto &[row, candidate] : groupRows) {
                if (!takeRow(row, nearby_[candidate].how))
                    return false;
            }
            first = end;
        }
    }
    return true;
}
