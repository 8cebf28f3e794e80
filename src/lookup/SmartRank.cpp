#include "SmartRank.h"

#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <unordered_set>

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
    return 0;
}

QString smartPrefixOf(const SmartText &typed)
{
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
    std::vector<SmartHit> hits;
    std::unordered_set<uint32_t> seen;
    // False once the limit is reached.
    const auto takeRow = [&](uint32_t row, int rank, const QString &how) {
        if (seen.insert(row).second && (!keep || keep(row)))
            hits.push_back({row, rank, how});
        return hits.size() < limit;
    };
    const auto take = [&](const std::vector<uint32_t> &rows, int rank, const QString &how) {
        for (const uint32_t row : rows) {
            if (!takeRow(row, rank, how))
                return false;
        }
        return true;
    };
    if (limit == 0)
        return hits;

    const QList<SmartCandidate> candidates = smartCandidates(typed);
    QList<SmartCandidate> nearby;
    bool nearbyMade = false;
    std::vector<std::pair<uint32_t, qsizetype>> groupRows; // row, candidate
    for (const Step &step : kOrder) {
        if (step.within == Within::Table) {
            const QString prefix = smartPrefixOf(typed);
            if (!prefix.isEmpty() && !take(prefixRows(prefix), step.rank,
                                           QCoreApplication::translate("SmartSearch", "代号开头相同")))
                return hits;
            continue;
        }
        if (step.within == Within::Candidates) {
            for (const SmartCandidate &candidate : candidates) {
                if (candidate.change == step.change &&
                    !take(exactRows(candidate.code), step.rank, candidate.how))
                    return hits;
            }
            continue;
        }
        if (!near)
            continue;
        if (!nearbyMade) {
            nearby = smartNearCandidates(typed, *near);
            nearbyMade = true;
        }
        for (qsizetype first = 0; first < nearby.size();) {
            if (nearby[first].change != step.change) {
                ++first;
                continue;
            }
            qsizetype end = first;
            groupRows.clear();
            for (; end < nearby.size() && nearby[end].change == step.change &&
                   nearby[end].position == nearby[first].position;
                 ++end) {
                for (const uint32_t row : exactRows(nearby[end].code))
                    groupRows.emplace_back(row, end);
            }
            std::sort(groupRows.begin(), groupRows.end());
            for (const auto &[row, candidate] : groupRows) {
                if (!takeRow(row, step.rank, nearby[candidate].how))
                    return hits;
            }
            first = end;
        }
    }
    return hits;
}
