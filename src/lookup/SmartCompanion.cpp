#include "SmartCompanion.h"

#include "dataset/CachedTable.h"
#include "dataset/CaseFold.h"

#include <optional>

namespace {

std::string foldedCode(const QString &code)
{
    const QByteArray utf8 = code.toUtf8();
    return dataset::foldUtf8(std::string_view(utf8.constData(), size_t(utf8.size())));
}

SmartRanker tableRanker(const dataset::CachedTable &table, int column, const SmartText &text,
                        const QList<SmartCandidate> &candidates, const SmartRowFilter &keep)
{
    const dataset::ExactIndex &exact = table.exactIndex(column);
    const dataset::NeighbourIndex *near = nullptr;
    if (!text.isLong && smartCharacterCount(text.normal, 3) >= 3)
        near = &table.neighbourIndex(column);
    return SmartRanker(
        text, candidates,
        [&exact](const QString &code) {
            std::vector<uint32_t> rows;
            exact.lookup(foldedCode(code), rows);
            return rows;
        },
        [&table, column](const QString &prefix) {
            std::vector<uint32_t> rows;
            table.sortedIndex(column).lookupPrefix(foldedCode(prefix), rows);
            return rows;
        },
        near, keep ? SmartKeep([&table, keep](uint32_t row) { return keep(table, row); }) : SmartKeep());
}

} // namespace

std::vector<SmartHit> smartRankWithCompanion(const dataset::CachedTable &table, int column,
                                             const dataset::CachedTable *companion, const SmartText &typed,
                                             size_t limit, const SmartRowFilter &keep)
{
    // The candidates are made once for both tables: with many parts of the user's, making them twice cost
    // as much as the lookups.
    const QList<SmartCandidate> candidates = smartCandidates(typed);
    SmartRanker file = tableRanker(table, column, typed, candidates, keep);
    std::optional<SmartRanker> mine;
    if (companion && companion->rowCount() > 0) {
        const int code = companion->columnIndex(QStringLiteral("SMD_code"));
        if (code >= 0)
            mine.emplace(tableRanker(*companion, code, typed, candidates, keep));
    }
    const auto offset = static_cast<uint32_t>(table.rowCount());
    std::vector<SmartHit> hits;
    for (int rank = 1; rank <= kSmartRankCount; ++rank) {
        if (mine && !mine->takeRank(rank, hits, limit, offset))
            break;
        if (!file.takeRank(rank, hits, limit))
            break;
    }
    return hits;
}
