/*
 * Ranks the rows of a data file's table and of the user's companion layers into one list. Each
 * table gets its own SmartRanker over one shared candidate list, and all of them append to the
 * same hits, so the limit counts across tables. The outer loop goes by rank and the inner one by
 * table, which puts a companion row before a file row of the same rank but after one of a better
 * rank.
 */
#include "SmartCompanion.h"

#include "dataset/CachedTable.h"
#include "dataset/CaseFold.h"
#include "dataset/Companion.h"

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
    // Shorter and long texts have no near candidates, so the neighbour index is not asked for on
    // their account. Counting can stop just past 3.
    if (!text.isLong && smartCharacterCount(text.normal, 3) >= 3)
        near = &table.neighbourIndex(column);
    // The lookups refer to the table, which must outlive the ranker. The filter is copied in,
    // because the caller's may be a local of its loop.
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
                                             const dataset::Companion *companion, const SmartText &typed,
                                             size_t limit, const SmartRowFilter &keep)
{
    // The candidates are made once for every table: with many parts of the user's, making them twice cost
    // as much as the lookups.
    const QList<SmartCandidate> candidates = smartCandidates(typed);
    // The rankers keep references to candidates and typed; both live until this function returns.
    SmartRanker file = tableRanker(table, column, typed, candidates, keep);
    struct Mine
    {
        SmartRanker ranker;
        uint32_t offset;
    };
    std::vector<Mine> mine;
    const int code = companion ? companion->columnIndex(QStringLiteral("SMD_code")) : -1;
    if (code >= 0) {
        for (const dataset::Companion::Layer &layer : companion->layers()) {
            if (layer.table->rowCount() == 0)
                continue;
            // A hidden row (removed, or replaced by a newer one) is never found.
            const SmartRowFilter shown = [companion, layer, &keep](const dataset::CachedTable &t,
                                                                   uint32_t row) {
                // The companion numbers its rows across layers, while keep gets the layer's own
                // table and row.
                return !companion->isHidden(layer.first + row) && (!keep || keep(t, row));
            };
            // With 100 file rows and a layer whose first is 4, its row 2 becomes hit 106. When
            // nothing is hidden, keep goes in directly and spares each row the check.
            mine.push_back(
                {tableRanker(*layer.table, code, typed, candidates, companion->anyHidden() ? shown : keep),
                 static_cast<uint32_t>(table.rowCount()) + layer.first});
        }
    }
    std::vector<SmartHit> hits;
    for (int rank = 1; rank <= kSmartRankCount; ++rank) {
        for (Mine &m : mine) {
            if (!m.ranker.takeRank(rank, hits, limit, m.offset))
                return hits;
        }
        if (!file.takeRank(rank, hits, limit))
            break;
    }
    return hits;
}
